#pragma once

#include "manager/downloadmanager.h"
#include "manager/whendownloadsfinish.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pelumbra::platform {
class PowerControl;
}

namespace pelumbra::ui {

// The session's choice of what happens when every download has finished, one per manager and
// shared by its windows: the system's logind does a suspend or power off, "quit" ends the
// application. Made on first use.
WhenDownloadsFinish *whenDownloadsFinish(DownloadManager *manager);
// The power control behind it instead of logind on the system bus (tests); before first use.
void usePowerControl(DownloadManager *manager, std::shared_ptr<platform::PowerControl> power);

// The window's "When Downloads Finish" menu and the countdown notice before a power action.
class FinishActionView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager WRITE setManager NOTIFY changed REQUIRED)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
    Q_PROPERTY(int choice READ choice WRITE setChoice NOTIFY changed)
    Q_PROPERTY(bool countingDown READ countingDown NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)

public:
    explicit FinishActionView(QObject *parent = nullptr);

    DownloadManager *manager() const { return m_manager; }
    void setManager(DownloadManager *manager);

    QString title() const;
    QStringList labels() const;
    int choice() const;
    void setChoice(int choice);
    bool countingDown() const;
    QString notice() const;
    QString lastError() const;
    QString cancelTitle() const;
    Q_INVOKABLE void cancelCountdown();

signals:
    void changed();

private:
    WhenDownloadsFinish *action() const { return m_manager ? whenDownloadsFinish(m_manager) : nullptr; }

    QPointer<DownloadManager> m_manager;
};

} // namespace pelumbra::ui
