#pragma once

#include "manager/transferrun.h"
#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace pelumbra::test {

// A manager with a fake clock and fake desktop services, downloading from a scripted loopback
// server into a folder of its own.
class TransferBed : public ManagerTestBed
{
protected:
    void SetUp() override
    {
        ManagerTestBed::SetUp();
        ASSERT_TRUE(m_downloads.isValid());
    }

    void TearDown() override
    {
        manager.reset(); // stops every run before the server goes
        ManagerTestBed::TearDown();
    }

    // start: false holds back the start-up's queue pump.
    void startManager(bool start = true)
    {
        manager = makeManager(start);
        manager->setDestinationFolder(downloads());
    }

    QString downloads() const { return m_downloads.path(); }
    QString downloaded(const QString &name) const { return QDir(downloads()).filePath(name); }
    QString partFolder(const QUuid &id) const { return QDir(partialsFolder()).filePath(uuidText(id)); }

    static QByteArray randomBytes(qint64 size, quint32 seed = 7)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(seed);
        for (char &byte : bytes)
            byte = char(generator.generate() & 0xff);
        return bytes;
    }

    // Serves `content` at `path` like a static server with a strong ETag.
    QUrl serve(const QByteArray &path, const QByteArray &content, ServedFile file = {})
    {
        file.content = content;
        if (file.etag.isEmpty() && file.lastModified.isEmpty())
            file.etag = "\"v1\"";
        server.serve(path, file);
        return server.url(path);
    }

    // A paused record of a file of `size` bytes at `url`, ranges known, with the ETag serve()
    // gives, planned as `spans`.
    DownloadItem rangedRecord(const QUrl &url, const QString &name, qint64 size, const QList<ByteSpan> &spans) const
    {
        DownloadItem item = record(TransferStatus::Paused, name);
        item.sourceURL = url.toString();
        item.destinationFolder = downloads();
        item.totalBytes = size;
        item.rangeSupported = true;
        item.etag = QStringLiteral("\"v1\"");
        item.spans = spans;
        return item;
    }

    // Adds the link as the add panel does and returns the new transfer.
    QUuid add(const QUrl &url)
    {
        manager->add(url.toString());
        return manager->items().first().id;
    }

    // Puts a record into the list as it is, at the top.
    QUuid insert(const DownloadItem &item)
    {
        ManagerAccess::insertItem(*manager, 0, item);
        return item.id;
    }

    DownloadItem current(const QUuid &id) const { return manager->item(id).value(); }

    bool waitForStatus(const QUuid &id, TransferStatus status, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] {
            const auto item = manager->item(id);
            return item && item->status == status;
        },
                               timeoutMs);
    }

    // Waits with the event loop running (the runs start from it).
    bool waitForRequests(int count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return server.requestCount() >= count; }, timeoutMs);
    }

    // True once every run of the manager has ended and gone.
    bool waitForRunsToEnd(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return manager->findChildren<TransferRun *>().isEmpty();
        },
                               timeoutMs);
    }

    // The first bytes each ranged request of the server asked for (the probe's "0-0" left out).
    QList<qint64> rangeStarts() const
    {
        QList<qint64> starts;
        for (const ReceivedRequest &request : server.requests()) {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            if (range.isEmpty() || range == "bytes=0-0")
                continue;
            starts.append(range.mid(6, range.indexOf('-') - 6).toLongLong());
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    static QByteArray fileContent(const QString &path) { return readFile(path); }

    ScriptedServer server;
    std::unique_ptr<DownloadManager> manager;

private:
    QTemporaryDir m_downloads{temporaryHome() + QStringLiteral("/Downloads-XXXXXX")};
};

} // namespace pelumbra::test
