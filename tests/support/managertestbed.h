#pragma once

#include "manager/downloadmanager.h"
#include "manager/preferencekeys.h"
#include "model/listcodec.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "support/fakenotifier.h"
#include "support/fakeworkspace.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace pelumbra::test {

// A fresh data folder and no transfer preferences for every test; managers built on fakes,
// so nothing reaches the desktop.
class ManagerTestBed : public ::testing::Test
{
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static QString dataFolder() { return platform::dataFolder(); }
    static QString listPath() { return QDir(dataFolder()).filePath(QStringLiteral("downloads.json")); }
    static QString partialsFolder() { return QDir(dataFolder()).filePath(QStringLiteral("partials")); }

    // start: false runs the start-up without its final queue pump, so statuses stay as repaired.
    std::unique_ptr<DownloadManager> makeManager(bool start = false)
    {
        DownloadManager::Services services;
        services.workspace = workspace;
        services.notifier = notifier;
        services.clock = [this] { return clockMs; };
        services.startQueuedTransfers = start;
        services.http = httpClient();
        services.retry = fastRetries();
        return std::make_unique<DownloadManager>(services);
    }

    // Retries as many as a user gets, with waits short enough for a test; a Retry-After of up
    // to two seconds is honoured.
    static RetryPolicy fastRetries()
    {
        RetryPolicy policy;
        policy.retries = 3;
        policy.firstDelayMs = 20;
        policy.longestDelayMs = 100;
        policy.longestRetryAfterMs = 2000;
        return policy;
    }

    static void writeList(const QList<DownloadItem> &items)
    {
        writeFile(listPath(), ListCodec::encode(items).value());
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A part file of `size` bytes for span `index` of the transfer.
    static void writePart(const QUuid &id, qint64 index, qint64 size)
    {
        writeFile(QDir(partialsFolder()).filePath(uuidText(id) + QStringLiteral("/part-%1.tmp").arg(index)),
                  QByteArray(size, 'x'));
    }

    static DownloadItem record(TransferStatus status, const QString &name = QStringLiteral("file.bin"))
    {
        DownloadItem item;
        item.id = QUuid::createUuid();
        // Loopback only, on the discard port: nothing answers if a run ever starts.
        item.sourceURL = QStringLiteral("http://127.0.0.1:9/") + name;
        item.fileName = name;
        item.destinationFolder = QStringLiteral("/tmp");
        item.status = status;
        item.connectionCount = 8;
        return item;
    }

    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    qint64 clockMs = 1'000'000;

    // What the managers learned about servers (their connection ceilings): cases that reuse
    // one server start afresh.
    static void forgetServers() { platform::Preferences::remove(preferencekeys::hostConnectionCeilings); }

private:
    static void clean()
    {
        QDir(dataFolder()).removeRecursively();
        for (const QString &key : {preferencekeys::destinationFolder, preferencekeys::connectionsPerFile,
                                   preferencekeys::maxConcurrentFiles, preferencekeys::minimumSegmentSizeMB,
                                   preferencekeys::autoResumeDownloads, preferencekeys::completionNotificationsEnabled,
                                   preferencekeys::hostConnectionCeilings})
            platform::Preferences::remove(key);
    }
};

} // namespace pelumbra::test
