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
// state) and the one settings window. When the last main window closes, the application quits.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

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

    static QUrl moduleFile(const QString &fileName);

private:
    QQuickWindow *createWindow(const QString &file);
    void mainWindowVisibilityChanged();

    QQmlEngine *m_engine;
    DownloadManager *m_manager;
    QList<QPointer<QQuickWindow>> m_mainWindows;
    QPointer<QQuickWindow> m_settings;
};

} // namespace pelumbra::ui
