/*
 * Creates the application's QML windows and keeps track of them. Each window is loaded from the
 * module's resources with the download manager as its "manager" property and kept in C++
 * ownership. Main windows sit in a list that drops hidden or destroyed entries whenever one
 * changes visibility, and the application quits when that list empties. The constructed shell is
 * also what QML receives as its singleton through create.
 */
#include "ui/appshell.h"

#include "manager/downloadmanager.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcShell, "pelumbra.ui.shell", QtWarningMsg)

namespace pelumbra::ui {

namespace {
// Holds the most recently constructed shell. As a QPointer it reads null once that shell is
// deleted.
QPointer<AppShell> g_shell;
}

AppShell::AppShell(QQmlEngine *engine, DownloadManager *manager, QObject *parent)
    : QObject(parent), m_engine(engine), m_manager(manager)
{
    // The shell must be constructed before QML first asks for the singleton, or create returns
    // null.
    g_shell = this;
}

AppShell::~AppShell()
{
    // Windows already destroyed leave null QPointers, and deleting null does nothing.
    for (const auto &window : std::as_const(m_mainWindows))
        delete window.data();
    delete m_settings.data();
}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *)
{
    // C++ ownership keeps the JavaScript engine from deleting a shell it did not create.
    if (g_shell)
        QJSEngine::setObjectOwnership(g_shell, QJSEngine::CppOwnership);
    return g_shell;
}

QUrl AppShell::moduleFile(const QString &fileName)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Pelumbra/") + fileName);
}

QQuickWindow *AppShell::createWindow(const QString &file)
{
    QQmlComponent component(m_engine, moduleFile(file));
    if (component.isError()) {
        qCritical().noquote() << "pelumbra: cannot load" << file << component.errorString();
        return nullptr;
    }
    // The manager is set at creation, so it is in place before any of the window's bindings are
    // evaluated.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("manager"), QVariant::fromValue(m_manager)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCCritical(lcShell) << "cannot create" << file << component.errorString();
        // A root object that is not a window is deleted here, because nothing else holds it.
        delete object;
        return nullptr;
    }
    // Windows then live until the shell or mainWindowVisibilityChanged deletes them, not until QML
    // collects them.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return window;
}

QQuickWindow *AppShell::newWindow(bool visible)
{
    QQuickWindow *window = createWindow(QStringLiteral("Main.qml"));
    if (!window)
        return nullptr;
    // The window joins the list before show, so the visibility signal from show finds it there.
    m_mainWindows << window;
    connect(window, &QWindow::visibleChanged, this, &AppShell::mainWindowVisibilityChanged);
    // A window created hidden is tracked but not counted by mainWindowCount. Any later visibility
    // change of a main window removes every hidden one, including this one.
    if (visible)
        window->show();
    return window;
}

void AppShell::openSettings()
{
    // The window is created once and reused. Closing it only hides it, so the next call shows the
    // same window again.
    if (!m_settings)
        m_settings = createWindow(QStringLiteral("SettingsWindow.qml"));
    if (!m_settings)
        return;
    m_settings->show();
    m_settings->raise();
    m_settings->requestActivate();
}

void AppShell::raiseMainWindow()
{
    for (const auto &window : std::as_const(m_mainWindows)) {
        if (window && window->isVisible()) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
    // When no main window is visible, a new shown one is made.
    newWindow();
}

int AppShell::mainWindowCount() const
{
    int count = 0;
    for (const auto &window : m_mainWindows)
        count += window && window->isVisible();
    return count;
}

void AppShell::mainWindowVisibilityChanged()
{
    // A closed main window is gone for good: its view state is not kept.
    for (auto it = m_mainWindows.begin(); it != m_mainWindows.end();) {
        // Hidden windows are deleted later rather than at once, because this runs from the
        // window's own visibleChanged signal.
        if (*it && !(*it)->isVisible()) {
            (*it)->deleteLater();
            it = m_mainWindows.erase(it);
        } else if (!*it) {
            it = m_mainWindows.erase(it);
        } else {
            ++it;
        }
    }
    // Closing the only main window, for example, empties the list and quits.
    if (m_mainWindows.isEmpty())
        QCoreApplication::quit();
}

} // namespace pelumbra::ui
