#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <variant>

namespace pelumbra {

// One cookie of a Netscape cookies.txt file, the format wget and curl read and write: seven
// fields separated by tabs — domain, subdomains ("TRUE"/"FALSE"), path, secure ("TRUE"/"FALSE"),
// expiry (seconds since 1970, 0 for a session cookie), name, value.
struct FileCookie
{
    QString domain; // lower case, without a leading dot
    bool includeSubdomains = false;
    QString path;
    bool secure = false;
    qint64 expires = 0; // 0: no expiry
    QByteArray name;
    QByteArray value;
    bool httpOnly = false; // the line had the "#HttpOnly_" prefix

    friend bool operator==(const FileCookie &, const FileCookie &) = default;
};

// The cookies of a file, and which are sent to an address.
class CookiesFile
{
public:
    // A line that is not a cookie (too few fields, a name or value that could break the request,
    // an expiry that is not a number) is skipped and counted, as wget and curl skip it.
    static CookiesFile parse(const QByteArray &content);
    // The file's cookies, or a readable reason why it cannot be read.
    static std::variant<CookiesFile, QString> load(const QString &path);

    const QList<FileCookie> &cookies() const { return m_cookies; }
    int skippedLines() const { return m_skippedLines; }

    // The value of a Cookie header for `url` at `now`: the cookies whose domain, path and secure
    // flag match and that have not expired, longer paths first, "name=value; name2=value2".
    // Empty when none matches.
    QByteArray cookieHeader(const QUrl &url, const QDateTime &now) const;

    static bool domainMatches(const FileCookie &cookie, const QString &host);
    static bool pathMatches(const QString &cookiePath, const QString &requestPath);

private:
    QList<FileCookie> m_cookies;
    int m_skippedLines = 0;
};

} // namespace pelumbra
