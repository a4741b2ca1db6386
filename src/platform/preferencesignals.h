#pragma once

#include <QObject>
#include <QString>

namespace pelumbra::platform {

// Tells who listens that a preference was written or removed through Preferences, on the
// thread that wrote it.
class PreferenceSignals : public QObject
{
    Q_OBJECT
signals:
    void changed(const QString &key);
};

// The one instance, living as long as the process.
PreferenceSignals &preferenceSignals();

} // namespace pelumbra::platform
