#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

// The settings' "Browser integration" section: whether each browser can reach Pelumbra, and
// the button that sets them up for the current user (as `pelumbra --install-browser-integration`).
class BrowserIntegrationView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString installText READ installText CONSTANT)
    Q_PROPERTY(QStringList browserStates READ browserStates NOTIFY changed)
    Q_PROPERTY(QString lastReport READ lastReport NOTIFY changed)

public:
    explicit BrowserIntegrationView(QObject *parent = nullptr);

    QString title() const;
    QString explanation() const;
    QString installText() const;
    // One line per browser: "Chromium: set up" or "Firefox: not set up".
    QStringList browserStates() const;
    QString lastReport() const { return m_lastReport; }

    Q_INVOKABLE void install();

    // The host program the manifests name (tests give their own).
    void setHostPath(const QString &path);

signals:
    void changed();

private:
    QString m_hostPath;
    QString m_lastReport;
};

// `pelumbra --install-browser-integration`: sets up every browser for the current user and
// prints what was done; the exit status.
int installBrowserIntegrationCommand();

} // namespace pelumbra::ui
