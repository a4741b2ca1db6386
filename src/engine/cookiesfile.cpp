/*
 * Reads cookies from a Netscape cookies.txt file and builds the Cookie header value for a URL.
 * parse splits the text into lines, and parseLine turns each valid line into a FileCookie. A later
 * line with the same domain, path and name replaces the earlier one in its place. cookieHeader
 * filters the kept cookies by expiry, scheme, domain and path, then orders them by path length.
 */
#include "engine/cookiesfile.h"

#include "platform/language.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace pelumbra {

namespace {

// Lines with this prefix look like comments, yet they are cookies: parse keeps them and parseLine
// strips the prefix and marks the cookie httpOnly.
constexpr QByteArrayView kHttpOnlyPrefix = "#HttpOnly_";
// A cookies file of a browser profile is well below this; a larger file is not one.
constexpr qint64 kMaximumFileSize = 64 * 1024 * 1024;

// Accepts "true" or "false" in any case and with surrounding spaces; any other text gives nullopt,
// which rejects the whole line.
std::optional<bool> flag(const QByteArray &field)
{
    const QByteArray upper = field.trimmed().toUpper();
    if (upper == "TRUE")
        return true;
    if (upper == "FALSE")
        return false;
    return std::nullopt;
}

// An IPv6 address (QUrl gives it without brackets) or a dotted IPv4 one.
bool isAddress(const QString &host)
{
    if (host.contains(u':'))
        return true;
    return !host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

// Bytes a Cookie header cannot carry: controls (CR and LF above all, which would start a new
// header line) and, in a name, the separators of the header itself.
bool isSafe(const QByteArray &bytes, bool isName)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // ';' is refused in both names and values because it separates cookies in the header; DEL
        // (0x7f) counts as a control.
        if (u < 0x20 || u == 0x7f || c == ';')
            return false;
        if (isName && (c == '=' || c == ' ' || c == '\t'))
            return false;
    }
    return true;
}

std::optional<FileCookie> parseLine(QByteArray line)
{
    FileCookie cookie;
    if (line.startsWith(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        line.remove(0, kHttpOnlyPrefix.size());
    }
    // A tab inside the value produces more than seven fields, so such a line is rejected rather
    // than having its value cut short.
    QList<QByteArray> fields = line.split('\t');
    // curl accepts a cookie without a value field.
    if (fields.size() == 6)
        fields.append(QByteArray());
    if (fields.size() != 7)
        return std::nullopt;
    QByteArray domain = fields[0].trimmed().toLower();
    const auto subdomains = flag(fields[1]);
    const auto secure = flag(fields[3]);
    bool expiryOk = false;
    const qint64 expires = fields[4].trimmed().toLongLong(&expiryOk);
    // A negative expiry is refused; zero is kept and means a session cookie.
    if (domain.isEmpty() || !subdomains || !secure || !expiryOk || expires < 0)
        return std::nullopt;
    // A leading dot makes the cookie apply to subdomains whatever the flag field says:
    // ".example.com" with FALSE gives domain "example.com" with includeSubdomains set.
    if (domain.startsWith('.')) {
        domain.remove(0, 1);
        cookie.includeSubdomains = true;
    }
    cookie.domain = QString::fromUtf8(domain);
    cookie.includeSubdomains = cookie.includeSubdomains || *subdomains;
    cookie.path = QString::fromUtf8(fields[2].trimmed());
    // An empty or relative path falls back to "/", which matches every request path.
    if (!cookie.path.startsWith(u'/'))
        cookie.path = QStringLiteral("/");
    cookie.secure = *secure;
    cookie.expires = expires;
    cookie.name = fields[5];
    cookie.value = fields[6];
    // The name must be non-empty, but the value may be empty.
    if (cookie.name.isEmpty() || !isSafe(cookie.name, true) || !isSafe(cookie.value, false))
        return std::nullopt;
    return cookie;
}

} // namespace

CookiesFile CookiesFile::parse(const QByteArray &content)
{
    CookiesFile file;
    // Splitting on LF and then dropping a trailing CR reads both LF and CRLF files.
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Blank lines and comment lines are skipped without being counted; only lines that fail
        // parseLine add to m_skippedLines.
        if (line.startsWith('#') && !line.startsWith(kHttpOnlyPrefix))
            continue;
        const auto cookie = parseLine(line);
        if (!cookie) {
            ++file.m_skippedLines;
            continue;
        }
        // A later line for the same cookie replaces the earlier one, as in a browser's jar.
        const auto same = std::find_if(file.m_cookies.begin(), file.m_cookies.end(), [&](const FileCookie &c) {
            return c.domain == cookie->domain && c.path == cookie->path && c.name == cookie->name;
        });
        // Replacing in place keeps the first line's position, and that order decides ties in
        // cookieHeader's stable sort.
        if (same != file.m_cookies.end())
            *same = *cookie;
        else
            file.m_cookies.append(*cookie);
    }
    return file;
}

std::variant<CookiesFile, QString> CookiesFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return translate("CookiesFile", "The cookies file %1 cannot be read: %2").arg(path, file.errorString());
    // The size is checked before readAll, so a huge file is refused without being loaded into
    // memory.
    if (file.size() > kMaximumFileSize)
        return translate("CookiesFile", "The file %1 is too large to be a cookies file.").arg(path);
    const QByteArray content = file.readAll();
    // A read that fails partway is reported rather than parsing incomplete content.
    if (file.error() != QFileDevice::NoError)
        return translate("CookiesFile", "The cookies file %1 cannot be read: %2").arg(path, file.errorString());
    return parse(content);
}

bool CookiesFile::domainMatches(const FileCookie &cookie, const QString &host)
{
    // Only the host is lowercased here; cookie.domain is already lower case from parseLine.
    const QString lowerHost = host.toLower();
    if (lowerHost == cookie.domain)
        return true;
    // An address is matched exactly: "1.2.3.4" is not a subdomain of "3.4".
    if (!cookie.includeSubdomains || isAddress(lowerHost))
        return false;
    return lowerHost.endsWith(u'.' + cookie.domain);
}

bool CookiesFile::pathMatches(const QString &cookiePath, const QString &requestPath)
{
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    if (path == cookiePath)
        return true;
    if (!path.startsWith(cookiePath))
        return false;
    // The character after the prefix exists because path starts with cookiePath and differs from
    // it. "/docs" matches "/docs/a" but not "/docsx"; "/docs/" matches "/docs/a" through its
    // trailing slash.
    return cookiePath.endsWith(u'/') || path.at(cookiePath.size()) == u'/';
}

QByteArray CookiesFile::cookieHeader(const QUrl &url, const QDateTime &now) const
{
    const QString host = url.host();
    // The encoded path is compared byte for byte with the path as written in the file.
    const QString path = url.path(QUrl::FullyEncoded);
    const bool isHttps = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    const qint64 seconds = now.toSecsSinceEpoch();
    QList<const FileCookie *> sent;
    for (const FileCookie &cookie : m_cookies) {
        // A cookie with expiry zero is always sent; one whose expiry equals the current second is
        // already dropped.
        if (cookie.expires != 0 && cookie.expires <= seconds)
            continue;
        if (cookie.secure && !isHttps)
            continue;
        if (domainMatches(cookie, host) && pathMatches(cookie.path, path))
            sent.append(&cookie);
    }
    // Longer paths first; among equal ones, the file's order.
    std::stable_sort(sent.begin(), sent.end(),
                     [](const FileCookie *a, const FileCookie *b) { return a->path.size() > b->path.size(); });
    QByteArray header;
    for (const FileCookie *cookie : sent) {
        if (!header.isEmpty())
            header += "; ";
        // Name and value are joined as stored, without quoting; parseLine has already refused
        // bytes that would break the header.
        header += cookie->name + '=' + cookie->value;
    }
    return header;
}

} // namespace pelumbra
