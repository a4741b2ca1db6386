#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

// The application's windows around the one manager: main windows (each with its own view
// state) and the one settings window. When the last main window closes, the application quits;
// while transfers run, that window asks first: quit and pause them, keep downloading in the
// background with a tray icon (where the desktop hosts one), or stay.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // True while no main window is open and the transfers go on behind the tray icon.
    Q_PROPERTY(bool inBackground READ inBackground NOTIFY backgroundChanged)
    // Whether the desktop shows a tray icon (a StatusNotifierItem host); set by the tray itself.
    Q_PROPERTY(bool trayAvailable READ trayAvailable WRITE setTrayAvailable NOTIFY backgroundChanged)

public:
    AppShell(QQmlEngine *engine, DownloadManager *manager, QObject *parent = nullptr);
    ~AppShell() override;
    static AppShell *create(QQmlEngine *engine, QJSEngine *);

    // A new main window, shown unless `visible` is false (for pictures).
    Q_INVOKABLE QQuickWindow *newWindow(bool visible = true);
    Q_INVOKABLE void openSettings();
    // Brings a main window to the front (a new one when none is open).
    void raiseMainWindow();
    int mainWindowCount() const;

    bool inBackground() const { return m_background; }
    bool trayAvailable() const { return m_trayAvailable; }
    void setTrayAvailable(bool available);
    // Whether closing this window must ask first: it is the last main window and transfers run.
    Q_INVOKABLE bool asksBeforeClosing(QQuickWindow *window) const;
    // The question's text: how many transfers would stop.
    Q_INVOKABLE QString closeQuestion() const;
    // Pauses every running or queued transfer (so it is kept as paused), then quits.
    Q_INVOKABLE void quitAndPause();
    // Closes the main windows but keeps the process and its transfers running.
    Q_INVOKABLE void keepInBackground();
    // From the tray: a main window again.
    Q_INVOKABLE void showMainWindow();

    static QUrl moduleFile(const QString &fileName);

signals:
    void backgroundChanged();

private:
    void ensureTray();
    QQuickWindow *createWindow(const QString &file);
    void mainWindowVisibilityChanged();

    QQmlEngine *m_engine;
    DownloadManager *m_manager;
    QList<QPointer<QQuickWindow>> m_mainWindows;
    QPointer<QQuickWindow> m_settings;
    QPointer<QObject> m_tray;
    bool m_background = false;
    bool m_trayAvailable = false;
};

} // namespace pelumbra::ui
