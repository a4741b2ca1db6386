#pragma once

#include "nativehost/hostmanifests.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

// The settings' "Browser Integration" section: whether each browser finds Pelumbra's native
// messaging host (for this user, or for every user after a system-wide install), and the
// button that sets them up for the current user, as `pelumbra --install-browser-integration`.
class BrowserIntegrationView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the settings view")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY textsChanged)
    Q_PROPERTY(QString installText READ installText NOTIFY textsChanged)
    // What the button does, for screen readers.
    Q_PROPERTY(QString installDescription READ installDescription NOTIFY textsChanged)
    // [{name, state, ready}] per browser: "Chromium", "Chromium: set up", true.
    Q_PROPERTY(QVariantList browsers READ browsers NOTIFY statesChanged)
    // What the last setting up did, one line per browser; empty before it.
    Q_PROPERTY(QString report READ report NOTIFY statesChanged)
    Q_PROPERTY(bool reportIsError READ reportIsError NOTIFY statesChanged)

public:
    explicit BrowserIntegrationView(QObject *parent = nullptr);

    QString title() const;
    QString explanation() const;
    QString installText() const;
    QString installDescription() const;
    QVariantList browsers() const;
    QString report() const { return m_report.lines.join(QLatin1Char('\n')); }
    bool reportIsError() const { return !m_report.lines.isEmpty() && !m_report.ok; }

    // Writes the manifests for the current user; the states and the report follow.
    Q_INVOKABLE void install();
    // Reads the states again (another program may have set the browsers up meanwhile).
    Q_INVOKABLE void refresh() { emit statesChanged(); }

    // For tests: the host program the manifests name, and where the system-wide ones live.
    void setHostPath(const QString &path) { m_hostPath = path; }
    void setSystemPlaces(const QList<nativehost::ManifestPlace> &places);

signals:
    void textsChanged();
    void statesChanged();

private:
    QString m_hostPath;
    QList<nativehost::ManifestPlace> m_systemPlaces;
    nativehost::InstallReport m_report;
};

// `pelumbra --install-browser-integration`: sets up every browser for the current user and
// prints what was done; the exit status.
int installBrowserIntegrationCommand();

} // namespace pelumbra::ui
