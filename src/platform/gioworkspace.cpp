/*
 * Finds and launches default applications through GIO, and reveals files through the FileManager1
 * D-Bus service. A link is sorted by its URI scheme: file links are mapped to a content type from
 * their local path, while other schemes are looked up directly. reveal opens the containing folder
 * instead when there is no bus or the ShowItems call fails. GIO errors are logged under a category
 * whose default threshold hides warnings, and are then freed.
 */
#include "platform/gioworkspace.h"

#include "platform/programlauncher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

// GIO's headers use `signals` as an identifier.
#undef signals
#include <gio/gio.h>

#include <memory>

namespace pelumbra::platform {

namespace {

Q_LOGGING_CATEGORY(lcWorkspace, "pelumbra.platform.workspace", QtCriticalMsg)

struct GObjectUnref
{
    // GIO hands back owned references; the deleter releases them when an AppInfo goes out of
    // scope.
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectUnref>;

// The scheme of a URI text, lower-cased; empty when the text has none.
QString schemeOf(const QString &link)
{
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !link.at(0).isLetter() || link.at(0).unicode() > 0x7f)
        return {};
    for (qsizetype i = 1; i < colon; ++i) {
        const char16_t c = link.at(i).unicode();
        // QChar::isLetterOrNumber also accepts non-ASCII letters, so the c < 0x80 test keeps
        // scheme characters to ASCII letters, digits, '+', '-' and '.'.
        const bool allowed = (c < 0x80 && QChar(c).isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
        if (!allowed)
            return {};
    }
    return link.left(colon).toLower();
}

AppInfo defaultApplication(const QString &link)
{
    const QString scheme = schemeOf(link);
    if (scheme.isEmpty())
        return nullptr;
    if (scheme == QLatin1String("file")) {
        const QString path = QUrl(link, QUrl::TolerantMode).toLocalFile();
        // A file link that yields no local path gets no application.
        if (path.isEmpty())
            return nullptr;
        const QByteArray type = GioWorkspace::contentTypeForFile(path).toUtf8();
        // FALSE lets applications that take only local paths qualify as well.
        return AppInfo(g_app_info_get_default_for_type(type.constData(), FALSE));
    }
    return AppInfo(g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData()));
}

void reportError(const char *what, GError *error)
{
    // Callers pass the error whether or not the call failed; null means success, and there is
    // nothing to log.
    if (!error)
        return;
    qCWarning(lcWorkspace) << what << error->message;
    g_error_free(error);
}

// Opens a folder with the default application for folders.
void openFolder(const QString &folder)
{
    // FullyEncoded percent-encodes spaces and non-ASCII characters of the folder path in the URI.
    const QByteArray uri = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toUtf8();
    GError *error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error))
        reportError("cannot open folder:", error);
}

} // namespace

GioWorkspace::GioWorkspace(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

QString GioWorkspace::contentTypeForFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("inode/directory");
    if (info.suffix().compare(QLatin1String("torrent"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("application/x-bittorrent");
    // No data and zero size are passed, so GIO guesses from the file name alone and does not read
    // the file.
    gchar *guessed = g_content_type_guess(QFile::encodeName(path).constData(), nullptr, 0, nullptr);
    const QString type = QString::fromUtf8(guessed);
    g_free(guessed);
    return type;
}

std::optional<QString> GioWorkspace::defaultApplicationFor(const QString &link)
{
    const AppInfo app = defaultApplication(link);
    if (!app)
        return std::nullopt;
    // The id can be null when the application info has no desktop entry behind it.
    if (const char *id = g_app_info_get_id(app.get()))
        return QString::fromUtf8(id);
    // An application made up on the fly has no desktop entry: its executable names it.
    return QString::fromUtf8(g_app_info_get_executable(app.get()));
}

bool GioWorkspace::open(const QString &link)
{
    const AppInfo app = defaultApplication(link);
    if (!app)
        return false;
    QByteArray uri = link.toUtf8();
    // A single list node on the stack is enough because GIO reads the list only during the call;
    // uri must stay alive until then.
    GList uris = {uri.data(), nullptr, nullptr};
    GError *error = nullptr;
    const bool started = g_app_info_launch_uris(app.get(), &uris, nullptr, &error);
    reportError("cannot launch the default application:", error);
    return started;
}

void GioWorkspace::launch(const QString &program, const QStringList &arguments,
                          std::function<void(std::optional<QString> error)> completion)
{
    launchDetached(program, arguments, std::move(completion));
}

bool GioWorkspace::fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString GioWorkspace::homeFolder()
{
    return QDir::homePath();
}

void GioWorkspace::reveal(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!m_bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, folder] {
        // Any error, including an absent file manager service or the 5-second timeout, falls back
        // to opening the containing folder.
        if (watcher->isError())
            openFolder(folder);
        watcher->deleteLater();
    });
}

} // namespace pelumbra::platform
