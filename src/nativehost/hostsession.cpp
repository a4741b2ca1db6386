/*
 * Turns one message from the extension into an "add" request for the engine, and the engine's
 * reply into the {"ok": …} answer the browser reads. answer() checks the message and builds the
 * request; forward() sends it over the engine's socket and, when nobody answers, launches the
 * application through startApplication() and retries until the start wait runs out. Every failure
 * becomes a refusal with readable text.
 */
#include "nativehost/hostsession.h"

#include "ipc/engineaddress.h"
#include "ipc/engineclient.h"
#include "platform/language.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace pelumbra::nativehost {

namespace {

// How long one exchange waits for a reply; the start wait is checked only between exchanges, so
// one slow try can run past it.
constexpr int kAnswerTimeoutMs = 15000;
constexpr int kRetryMs = 200;

// The text fields the extension may send, copied to the engine's request as they are.
const char *const kSiteFields[] = {"referrer", "userAgent", "cookies"};

} // namespace

HostSession::HostSession(Options options) : m_options(std::move(options)) {}

QJsonObject HostSession::refusal(const QString &error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QJsonObject HostSession::answer(const QJsonObject &message)
{
    if (message.value(QStringLiteral("type")).toString() != QLatin1String("download"))
        return refusal(translate("NativeHost", "Pelumbra only takes download requests from the browser."));
    const QJsonValue urlValue = message.value(QStringLiteral("url"));
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!urlValue.isString() || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refusal(translate("NativeHost", "Pelumbra downloads http and https links only; the browser keeps this one."));
    QJsonObject link{{QStringLiteral("url"), urlValue}};
    // Strings are copied, absent or null fields left out, and any other type refuses the whole
    // message.
    for (const char *key : kSiteFields) {
        const QJsonValue value = message.value(QLatin1String(key));
        if (value.isString())
            link.insert(QLatin1String(key), value);
        else if (!value.isUndefined() && !value.isNull())
            return refusal(translate("NativeHost", "The browser sent \"%1\" in a form Pelumbra does not read.").arg(QLatin1String(key)));
    }
    // The name the browser gave the file becomes the transfer's own; a path keeps its last part.
    const QString filename = message.value(QStringLiteral("filename")).toString().section(QLatin1Char('/'), -1);
    // For example "dir/a.zip" gives "a.zip"; a name ending in a slash, or only spaces, adds no
    // fileName choice at all.
    if (!filename.trimmed().isEmpty())
        link.insert(QStringLiteral("choices"), QJsonObject{{QStringLiteral("fileName"), filename}});
    // Only url, the three site fields and the file name go on; fileSize and any other field are
    // dropped.
    QJsonObject request = ipc::message(QStringLiteral("add"));
    request.insert(QStringLiteral("links"), QJsonArray{link});

    QString error;
    const std::optional<QJsonObject> added = forward(request, &error);
    if (!added)
        return refusal(error);
    // One link was sent, so its result is the first in the list.
    const QJsonObject result = added->value(QStringLiteral("results")).toArray().first().toObject();
    if (result.contains(QStringLiteral("id")))
        return QJsonObject{{QStringLiteral("ok"), true}};
    // A result without an id, such as one reporting info or a hand-off, is refused, with the
    // engine's error text when it gave one.
    return refusal(result.value(QStringLiteral("error")).toString(translate("NativeHost", "Pelumbra did not take the link.")));
}

std::optional<QJsonObject> HostSession::forward(const QJsonObject &request, QString *error)
{
    // A socket path in the options takes the place of the user's default address.
    QString path = m_options.socketPath;
    if (path.isEmpty()) {
        const std::optional<QString> address = ipc::engineSocketPath(error);
        if (!address)
            return std::nullopt;
        path = *address;
    }
    if (std::optional<QJsonObject> answer = ipc::exchange(path, request, kAnswerTimeoutMs, error))
        return answer;
    // Nobody answers: start the application and give it a moment to take the list.
    if (!startApplication(error))
        return std::nullopt;
    const QDeadlineTimer deadline(m_options.startWaitMs);
    // With the default 20000 ms and 200 ms pauses this makes about 100 tries; the last exchange's
    // error is replaced by the timeout text.
    while (!deadline.hasExpired()) {
        QThread::msleep(kRetryMs);
        if (std::optional<QJsonObject> answer = ipc::exchange(path, request, kAnswerTimeoutMs, error))
            return answer;
    }
    *error = translate("NativeHost", "Pelumbra was started but did not answer in time. Is a graphical session running?");
    return std::nullopt;
}

bool HostSession::startApplication(QString *error) const
{
    QString program = m_options.applicationPath;
    if (program.isEmpty()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pelumbra"));
        program = QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable(QStringLiteral("pelumbra"));
    }
    if (program.isEmpty()) {
        *error = translate("NativeHost", "Pelumbra is not running and the pelumbra program was not found.");
        return false;
    }
    // The host's stdout is the browser's channel: the application must never write into it.
    QProcess process;
    process.setProgram(program);
    // All three streams go to the null device so the child cannot write into the browser's pipe;
    // startDetached lets it outlive the host.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        *error = translate("NativeHost", "Pelumbra is not running and could not be started: %1").arg(process.errorString());
        return false;
    }
    return true;
}

} // namespace pelumbra::nativehost
