#include "manager/downloadmanager.h"
#include "platform/paths.h"
#include "platform/powercontrol.h"
#include "support/manageraccess.h"
#include "support/testenvironment.h"
#include "ui/downloads/finishactionview.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(PelumbraPlugin)

namespace {

// Instead of logind: says yes and records what it was asked to do.
class RecordingPower : public pelumbra::platform::PowerControl
{
public:
    void query(Action, std::function<void(bool, const QString &)> answer) override { answer(true, QString()); }
    void perform(Action action, std::function<void(const QString &)> answer) override
    {
        performed.append(action == Action::Suspend ? QStringLiteral("suspend") : QStringLiteral("power off"));
        answer(QString());
    }
    QStringList performed;
};

// What the QML tests reach: the one manager over a list file with one queued transfer, and
// that transfer's stored status.
class TestBed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager CONSTANT)
    Q_PROPERTY(QString firstStatus READ firstStatus NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The power actions carried out ("suspend", "power off").
    Q_PROPERTY(QStringList powerActions READ powerActions NOTIFY changed)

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
        if (!m_manager->items().isEmpty())
            m_first = m_manager->items().constFirst();
        pelumbra::ui::usePowerControl(m_manager.get(), m_power);
        connect(m_manager.get(), &pelumbra::DownloadManager::itemsChanged, this, &TestBed::changed);
    }

    pelumbra::DownloadManager *manager() const { return m_manager.get(); }
    int count() const { return int(m_manager->items().size()); }
    QStringList powerActions() const { return m_power->performed; }
    // A second, paused transfer for the tests that delete one (put straight into the list, so
    // the queue starts nothing).
    Q_INVOKABLE void addPaused(const QString &fileName)
    {
        pelumbra::DownloadItem item;
        item.id = QUuid::createUuid();
        item.sourceURL = QStringLiteral("http://127.0.0.1:1/") + fileName;
        item.fileName = fileName;
        item.destinationFolder = QDir::homePath();
        item.status = pelumbra::TransferStatus::Paused;
        pelumbra::test::ManagerAccess::insertItem(*m_manager, 0, item);
    }
    // Every waiting transfer paused without a word to the queue, so that a removal (which
    // starts the queue) starts nothing.
    Q_INVOKABLE void holdQueue()
    {
        const QList<pelumbra::DownloadItem> items = m_manager->items();
        for (int row = 0; row < items.size(); ++row) {
            pelumbra::DownloadItem item = items.at(row);
            if (item.status != pelumbra::TransferStatus::Queued)
                continue;
            item.status = pelumbra::TransferStatus::Paused;
            pelumbra::test::ManagerAccess::updateItem(*m_manager, row, item);
        }
    }
    // Back to the list file's one queued transfer, for the next test.
    Q_INVOKABLE void reset() { pelumbra::test::ManagerAccess::resetItems(*m_manager, {m_first}); }
    QString firstStatus() const
    {
        // The transfer of the list file, wherever later ones were put.
        for (const pelumbra::DownloadItem &item : m_manager->items()) {
            if (item.fileName == QLatin1String("video.mkv"))
                return pelumbra::rawValue(item.status);
        }
        return QString();
    }

signals:
    void changed();

private:
    std::unique_ptr<pelumbra::DownloadManager> m_manager;
    std::shared_ptr<RecordingPower> m_power = std::make_shared<RecordingPower>();
    pelumbra::DownloadItem m_first;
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
