#include "manager/downloadmanager.h"
#include "platform/paths.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(PelumbraPlugin)

namespace {

// What the QML tests reach: the one manager over a list file with one queued transfer, and
// that transfer's stored status.
class TestBed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager CONSTANT)
    Q_PROPERTY(QString firstStatus READ firstStatus NOTIFY changed)

public:
    TestBed()
    {
        QDir().mkpath(pelumbra::platform::dataFolder());
        QFile list(pelumbra::platform::dataFolder() + QStringLiteral("/downloads.json"));
        if (list.open(QIODevice::WriteOnly)) {
            list.write(R"([{"id":"6B0F5C43-3C1B-4F7B-9E0A-3B7C1D2E4F50","sourceURL":"http://127.0.0.1:1/video.mkv",)"
                       R"("fileName":"video.mkv","destinationFolder":")"
                       + QFile::encodeName(QDir::homePath())
                       + R"(","status":"queued","receivedBytes":0,"speedBytesPerSecond":0,"spans":[],"connectionCount":8}])");
        }
        list.close();
        // Nothing starts by itself: the queued record keeps offering Pause until it is clicked.
        pelumbra::DownloadManager::Services services;
        services.startQueuedTransfers = false;
        m_manager = std::make_unique<pelumbra::DownloadManager>(services);
        connect(m_manager.get(), &pelumbra::DownloadManager::itemsChanged, this, &TestBed::changed);
    }

    pelumbra::DownloadManager *manager() const { return m_manager.get(); }
    QString firstStatus() const
    {
        return m_manager->items().isEmpty() ? QString() : pelumbra::rawValue(m_manager->items().constFirst().status);
    }

signals:
    void changed();

private:
    std::unique_ptr<pelumbra::DownloadManager> m_manager;
};

class Setup : public QObject
{
    Q_OBJECT

public:
    Setup()
    {
        pelumbra::test::useTemporaryHome();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (!m_bed)
            m_bed = std::make_unique<TestBed>();
        qmlRegisterSingletonInstance("PelumbraTest", 1, 0, "TestBed", m_bed.get());
    }

    void cleanupTestCase() { m_bed.reset(); }

private:
    std::unique_ptr<TestBed> m_bed;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(pelumbra_ui, Setup)

#include "main.moc"
