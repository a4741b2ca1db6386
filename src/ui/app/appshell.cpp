/*
 * Owns the application's top-level windows on one QML engine. Each window is made from a module
 * QML file with the download manager as its initial property, and C++ keeps ownership of it. Main
 * windows are tracked in a list that is pruned whenever one's visibility changes: a hidden window
 * is deleted, and an empty list quits unless the shell is in background mode. keepInBackground
 * sets that mode before closing the windows, so the pruning their closing causes does not quit.
 */
#include "ui/app/appshell.h"

#include "manager/downloadmanager.h"
#include "ui/app/countedtext.h"
#include "ui/downloads/listfilter.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcShell, "pelumbra.ui.shell", QtWarningMsg)

namespace pelumbra::ui {

namespace {
// The last shell constructed, or null while none exists; QML's create returns it, so the shell
// must exist before QML first asks for the singleton.
QPointer<AppShell> g_shell;
}

AppShell::AppShell(QQmlEngine *engine, DownloadManager *manager, QObject *parent)
    : QObject(parent), m_engine(engine), m_manager(manager)
{
    g_shell = this;
}

AppShell::~AppShell()
{
    // Windows are held only through QPointers, so they are deleted here. data() is null for
    // windows already gone, and deleting null does nothing.
    for (const auto &window : std::as_const(m_mainWindows))
        delete window.data();
    delete m_settings.data();
}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting the shell, which main owns.
    if (g_shell)
        QJSEngine::setObjectOwnership(g_shell, QJSEngine::CppOwnership);
    return g_shell;
}

QUrl AppShell::moduleFile(const QString &fileName)
{
    // Example: "Main.qml" gives qrc:/qt/qml/Pelumbra/Main.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/Pelumbra/") + fileName);
}

QQuickWindow *AppShell::createWindow(const QString &file)
{
    QQmlComponent component(m_engine, moduleFile(file));
    if (component.isError()) {
        qCritical().noquote() << "pelumbra: cannot load" << file << component.errorString();
        return nullptr;
    }
    // Each window gets the manager as its "manager" property at creation.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("manager"), QVariant::fromValue(m_manager)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    // A file whose root object is not a window is deleted here rather than kept.
    if (!window) {
        qCCritical(lcShell) << "cannot create" << file << component.errorString();
        delete object;
        return nullptr;
    }
    // Stops the engine's garbage collector from deleting a window the shell still tracks.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return window;
}

QQuickWindow *AppShell::newWindow(bool visible)
{
    QQuickWindow *window = createWindow(QStringLiteral("Main.qml"));
    if (!window)
        return nullptr;
    // Tracked and connected before it is shown, so its visibility change finds it in the list.
    m_mainWindows << window;
    connect(window, &QWindow::visibleChanged, this, &AppShell::mainWindowVisibilityChanged);
    if (visible) {
        window->show();
        // The tray is built with the first window shown, so the close question knows about it.
        ensureTray();
    }
    return window;
}

void AppShell::openSettings()
{
    // Made once and reused; if it is destroyed, its QPointer clears and a new one is made on the
    // next call.
    if (!m_settings)
        m_settings = createWindow(QStringLiteral("SettingsWindow.qml"));
    if (!m_settings)
        return;
    // Kept above the main window it was opened from, as its dialog.
    QQuickWindow *owner = nullptr;
    // Takes the first visible main window, unless a later visible one is active.
    for (const auto &window : std::as_const(m_mainWindows)) {
        if (window && window->isVisible() && (!owner || window->isActive()))
            owner = window;
    }
    if (owner)
        m_settings->setTransientParent(owner);
    m_settings->show();
    m_settings->raise();
    m_settings->requestActivate();
}

void AppShell::raiseMainWindow()
{
    // Raises the first visible main window in creation order; a new window is made only when none
    // is visible.
    for (const auto &window : std::as_const(m_mainWindows)) {
        if (window && window->isVisible()) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
    newWindow();
}

int AppShell::mainWindowCount() const
{
    int count = 0;
    // Counts visible windows only; the bool adds as 0 or 1.
    for (const auto &window : m_mainWindows)
        count += window && window->isVisible();
    return count;
}

void AppShell::mainWindowVisibilityChanged()
{
    // A closed main window is gone for good: its view state is not kept.
    for (auto it = m_mainWindows.begin(); it != m_mainWindows.end();) {
        // deleteLater is used because this runs from the window's own visibleChanged signal. Null
        // entries, for windows deleted elsewhere, are dropped too.
        if (*it && !(*it)->isVisible()) {
            (*it)->deleteLater();
            it = m_mainWindows.erase(it);
        } else if (!*it) {
            it = m_mainWindows.erase(it);
        } else {
            ++it;
        }
    }
    // main turned off quit-on-last-window-closed, so quitting happens here. In background mode the
    // process keeps running with no main window.
    if (m_mainWindows.isEmpty() && !m_background)
        QCoreApplication::quit();
}

void AppShell::ensureTray()
{
    if (m_tray)
        return;
    QQmlComponent component(m_engine, moduleFile(QStringLiteral("Tray.qml")));
    // A failure only logs. m_tray stays null, so the next window that is shown tries again.
    m_tray = component.create();
    if (!m_tray) {
        qCWarning(lcShell) << "no tray icon:" << component.errorString();
        return;
    }
    m_tray->setParent(this);
}

void AppShell::setTrayAvailable(bool available)
{
    if (available == m_trayAvailable)
        return;
    m_trayAvailable = available;
    emit backgroundChanged();
}

bool AppShell::asksBeforeClosing(QQuickWindow *window) const
{
    // No question is asked while nothing is in progress, as counted by the in-progress list
    // filter.
    if (!m_manager || sidebarCount(ListFilter::InProgress, m_manager->items()) == 0)
        return false;
    // Any other visible main window means closing this one does not end the application.
    for (const auto &other : m_mainWindows) {
        if (other && other != window && other->isVisible())
            return false;
    }
    return true;
}

QString AppShell::closeQuestion() const
{
    // Example: 3 in progress gives "3 downloads are still running or queued." in English.
    const int running = m_manager ? sidebarCount(ListFilter::InProgress, m_manager->items()) : 0;
    return countedText(running, "AppShell", "%n download is still running or queued.",
                       QT_TRANSLATE_N_NOOP("AppShell", "%n downloads are still running or queued."));
}

void AppShell::quitAndPause()
{
    if (m_manager) {
        // Queued, checking and downloading items count as running. Their ids are gathered first
        // and paused afterwards.
        QList<QUuid> running;
        for (const DownloadItem &item : m_manager->items()) {
            if (item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
                || item.status == TransferStatus::Downloading)
                running << item.id;
        }
        for (const QUuid &id : std::as_const(running))
            m_manager->pause(id);
    }
    // Leaves background mode and signals it before the event loop ends.
    m_background = false;
    emit backgroundChanged();
    QCoreApplication::quit();
}

void AppShell::keepInBackground()
{
    m_background = true;
    emit backgroundChanged();
    for (const auto &window : std::as_const(m_mainWindows)) {
        if (window)
            window->close();
    }
    if (m_settings)
        m_settings->close();
}

void AppShell::showMainWindow()
{
    // A window is made only when none is visible; background mode ends either way.
    if (mainWindowCount() == 0)
        newWindow();
    m_background = false;
    emit backgroundChanged();
}

} // namespace pelumbra::ui
