#pragma once

#include "manager/downloadmanager.h"
#include "platform/paths.h"
#include "support/fakenotifier.h"
#include "support/fakeworkspace.h"
#include "support/messagelog.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pelumbra::test {

// A manager on a fresh list, downloading into a folder of its own, whose workspace and
// notification service are fakes. Links in these tests point at a closed loopback port, so
// a transfer the queue starts fails at once without leaving the machine.
class ManagerWithFakes : public ::testing::Test
{
protected:
    static constexpr const char *kClosedPort = "http://127.0.0.1:1";

    void SetUp() override
    {
        QDir(platform::dataFolder()).removeRecursively();
        ASSERT_TRUE(m_downloads.isValid());
        createManager();
    }

    void TearDown() override
    {
        messages.reset();
        manager.reset();
        QDir(platform::dataFolder()).removeRecursively();
    }

    void createManager()
    {
        messages.reset();
        manager = std::make_unique<DownloadManager>(DownloadManager::Services{workspace, notifier, {}, true, httpClient()});
        messages = std::make_unique<MessageLog>(*manager);
        manager->setDestinationFolder(m_downloads.path());
    }

    QString downloads() const { return m_downloads.path(); }

    // Creates an empty file in the download folder.
    void touch(const QString &name) const
    {
        QFile file(QDir(downloads()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    QStringList fileNames() const
    {
        QStringList names;
        for (const DownloadItem &item : manager->items())
            names.append(item.fileName);
        return names;
    }

    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::unique_ptr<DownloadManager> manager;
    // What the manager told its user, in order.
    std::unique_ptr<MessageLog> messages;

private:
    QTemporaryDir m_downloads{temporaryHome() + QStringLiteral("/Downloads-XXXXXX")};
};

} // namespace pelumbra::test
