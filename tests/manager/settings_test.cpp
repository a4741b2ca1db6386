/*
 * Checks that the manager's integer, boolean and folder setters bound or normalise what they are
 * given, write the result to platform::Preferences, and emit their change signal only when the
 * held value actually changes. It also checks that a newly made manager reads the stored value
 * back. Each case builds its own manager through makeManager, and the integer keys are removed
 * between cases so one case's stored value cannot become the next one's starting point.
 */
#include "support/managertestbed.h"
#include "support/printers.h"

#include <QSignalSpy>

#include <functional>

namespace pelumbra::test {
namespace {

using Settings = ManagerTestBed;

TEST_F(Settings, SettersBoundTheValueAndStoreTheBoundedOne)
{
    // One row per setter and bound: the member pointers let a single loop drive three different
    // settings through their setter, getter and change signal.
    struct Case
    {
        const char *name;
        void (DownloadManager::*set)(int);
        int (DownloadManager::*get)() const;
        void (DownloadManager::*changed)();
        const QString &key;
        // given is passed to the setter and expected is the bounded value, e.g. 99 connections
        // become 64, 0 files become 1 and -4 MB becomes 1.
        int given;
        int expected;
    };
    const Case cases[] = {
        {"connections 1", &DownloadManager::setConnectionCount, &DownloadManager::connectionsPerFile,
         &DownloadManager::connectionsPerFileChanged, preferencekeys::connectionsPerFile, 1, 2},
        {"connections 99", &DownloadManager::setConnectionCount, &DownloadManager::connectionsPerFile,
         &DownloadManager::connectionsPerFileChanged, preferencekeys::connectionsPerFile, 99, 64},
        {"connections 5", &DownloadManager::setConnectionCount, &DownloadManager::connectionsPerFile,
         &DownloadManager::connectionsPerFileChanged, preferencekeys::connectionsPerFile, 5, 5},
        {"files 0", &DownloadManager::setMaxConcurrentFiles, &DownloadManager::maxConcurrentFiles,
         &DownloadManager::maxConcurrentFilesChanged, preferencekeys::maxConcurrentFiles, 0, 1},
        {"files 7", &DownloadManager::setMaxConcurrentFiles, &DownloadManager::maxConcurrentFiles,
         &DownloadManager::maxConcurrentFilesChanged, preferencekeys::maxConcurrentFiles, 7, 4},
        {"files 3", &DownloadManager::setMaxConcurrentFiles, &DownloadManager::maxConcurrentFiles,
         &DownloadManager::maxConcurrentFilesChanged, preferencekeys::maxConcurrentFiles, 3, 3},
        {"segment 12", &DownloadManager::setMinimumSegmentSizeMB, &DownloadManager::minimumSegmentSizeMB,
         &DownloadManager::minimumSegmentSizeMBChanged, preferencekeys::minimumSegmentSizeMB, 12, 10},
        {"segment -4", &DownloadManager::setMinimumSegmentSizeMB, &DownloadManager::minimumSegmentSizeMB,
         &DownloadManager::minimumSegmentSizeMBChanged, preferencekeys::minimumSegmentSizeMB, -4, 1},
        {"segment 6", &DownloadManager::setMinimumSegmentSizeMB, &DownloadManager::minimumSegmentSizeMB,
         &DownloadManager::minimumSegmentSizeMBChanged, preferencekeys::minimumSegmentSizeMB, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = makeManager();
        // The value before the call decides whether a signal is due: if the manager already held
        // the bounded value, setting it changes nothing and no signal may fire.
        const int before = ((*manager).*c.get)();
        QSignalSpy changed(manager.get(), c.changed);
        ((*manager).*c.set)(c.given);
        EXPECT_EQ(((*manager).*c.get)(), c.expected);
        EXPECT_EQ(platform::Preferences::integer(c.key), c.expected);
        EXPECT_EQ(changed.count(), before == c.expected ? 0 : 1);

        // Setting the same value again stores it but tells no observer.
        ((*manager).*c.set)(c.given);
        EXPECT_EQ(changed.count(), before == c.expected ? 0 : 1);
        // The stored value is what the next start-up reads.
        EXPECT_EQ(((*makeManager()).*c.get)(), c.expected);
        // Removing the key keeps this case's stored value from being read by the next case's fresh
        // manager.
        platform::Preferences::remove(c.key);
    }
}

TEST_F(Settings, AutoResumeIsStoredAsABoolean)
{
    const auto manager = makeManager();
    QSignalSpy changed(manager.get(), &DownloadManager::autoResumeDownloadsChanged);
    manager->setAutoResumeDownloads(true);
    EXPECT_TRUE(manager->autoResumeDownloads());
    EXPECT_EQ(platform::Preferences::boolean(preferencekeys::autoResumeDownloads), true);
    manager->setAutoResumeDownloads(true);
    // The second call with true repeats the held value, so the count stays at one; switching to
    // false then adds the second signal.
    EXPECT_EQ(changed.count(), 1);
    manager->setAutoResumeDownloads(false);
    EXPECT_EQ(platform::Preferences::boolean(preferencekeys::autoResumeDownloads), false);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Settings, DestinationFolderIsStoredAsAPath)
{
    const auto manager = makeManager();
    QSignalSpy changed(manager.get(), &DownloadManager::destinationFolderChanged);
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("chosen"));
    QDir().mkpath(folder);
    // The trailing separator is given on purpose: both the getter and the stored text must hold
    // the folder without it.
    manager->setDestinationFolder(folder + QStringLiteral("/"));
    EXPECT_EQ(manager->destinationFolder(), folder);
    EXPECT_EQ(platform::Preferences::text(preferencekeys::destinationFolder), folder);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(makeManager()->destinationFolder(), folder);

    // An empty choice is no choice.
    manager->setDestinationFolder(QString());
    EXPECT_EQ(manager->destinationFolder(), folder);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace pelumbra::test
