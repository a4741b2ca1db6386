#pragma once

#include "manager/downloadmanager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

// The proxy part of the settings window: the choice (the environment's proxy, none, or one
// given by hand with its address, user, password and name resolution), its texts, and why a
// choice cannot be used or why the password is not kept. Values are read from the manager.
class ProxySettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager WRITE setManager NOTIFY changed REQUIRED)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList modeLabels READ modeLabels NOTIFY changed)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY changed)
    Q_PROPERTY(QStringList kindLabels READ kindLabels CONSTANT)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY changed)
    Q_PROPERTY(QString port READ port NOTIFY changed)
    Q_PROPERTY(QString user READ user NOTIFY changed)
    Q_PROPERTY(bool resolveThroughProxy READ resolveThroughProxy NOTIFY changed)
    Q_PROPERTY(QString hostLabel READ hostLabel NOTIFY changed)
    Q_PROPERTY(QString portLabel READ portLabel NOTIFY changed)
    Q_PROPERTY(QString userLabel READ userLabel NOTIFY changed)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY changed)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder NOTIFY changed)
    Q_PROPERTY(QString resolveLabel READ resolveLabel NOTIFY changed)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY changed)
    // Why the last choice was not taken; empty when it was.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // Why the password is not kept (no keyring); empty when it is.
    Q_PROPERTY(QString keyringProblem READ keyringProblem NOTIFY changed)

public:
    explicit ProxySettingsView(QObject *parent = nullptr);

    DownloadManager *manager() const { return m_manager; }
    void setManager(DownloadManager *manager);

    QString title() const;
    QStringList modeLabels() const;
    int modeIndex() const;
    QStringList kindLabels() const;
    int kindIndex() const;
    QString host() const;
    QString port() const;
    QString user() const;
    bool resolveThroughProxy() const;
    QString hostLabel() const;
    QString portLabel() const;
    QString userLabel() const;
    QString passwordLabel() const;
    QString passwordPlaceholder() const;
    QString resolveLabel() const;
    QString applyTitle() const;
    QString problem() const { return m_problem; }
    QString keyringProblem() const;

    // Takes the choice: true when it is in use, else `problem` says why. An empty password for
    // the same user keeps the one given before.
    Q_INVOKABLE bool apply(int mode, int kind, const QString &host, const QString &port, const QString &user,
                           const QString &password, bool resolveThroughProxy);

signals:
    void changed();

private:
    QPointer<DownloadManager> m_manager;
    QString m_problem;
};

} // namespace pelumbra::ui
