#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace pelumbra::test {

// A stand-in for the desktop's file manager on a (private) bus: records ShowItems calls.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    bool registerOn(QDBusConnection bus)
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                  QDBusConnection::ExportScriptableSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    QList<QStringList> shown;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { shown.append(uris); }
};

} // namespace pelumbra::test
