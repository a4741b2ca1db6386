/*
 * Tests the settings window: the slider value texts in English and Chinese, how slider ranges snap
 * and step, and how the view writes each control to the download manager and to stored
 * preferences. The free tests call static helpers directly. SettingsViewTest builds a manager with
 * fakes and attaches the view to it in SetUp. It always detaches the view before the manager is
 * replaced or destroyed. restartWith stores a preference and builds a fresh manager, so the view
 * shows a value set outside the window, and TearDown removes every preference the tests write so
 * each test starts from defaults.
 */
#include "uitestsupport.h"

#include "support/managerwithfakes.h"
#include "support/printers.h"

#include "platform/preferences.h"
#include "ui/settings/oriskelsettingsview.h"
#include "ui/settings/settingslider.h"

#include <QDir>
#include <QTest>

namespace pelumbra::test {
namespace {

using Setting = ui::SettingSlider::Setting;

// Every case is checked under both languages; each LanguageScope block restores the previous
// language when it closes, so the English and Chinese checks cannot leak into each other. The "1
// files" case expects the plural form even for one.
TEST(SettingSliderTexts, ValueTextsInBothLanguages)
{
    struct Case
    {
        Setting setting;
        int value;
        const char *english;
        const char *chinese;
    } const kCases[] = {
        {Setting::ConnectionsPerFile, 3, "3 connections", "3 路"},
        {Setting::ConnectionsPerFile, 16, "16 connections", "16 路"},
        {Setting::MinimumSegmentSize, 5, "5 MB", "5 MB"},
        {Setting::FilesAtOnce, 1, "1 files", "1 个"},
        {Setting::FilesAtOnce, 4, "4 files", "4 个"},
    };
    for (const Case &c : kCases) {
        // The English text labels a failing case because it differs between all cases.
        SCOPED_TRACE(c.english);
        {
            LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(ui::SettingSlider::valueText(c.setting, c.value), QString::fromUtf8(c.english));
        }
        {
            LanguageScope chinese(QStringLiteral("zh-Hans"));
            EXPECT_EQ(ui::SettingSlider::valueText(c.setting, c.value), QString::fromUtf8(c.chinese));
        }
    }
}

TEST(SliderRange, SnapsToWholeStepsInsideTheRange)
{
    const ui::SliderRange connections{2, 16, 2};
    struct Case
    {
        double position;
        int snapped;
    } const kCases[] = {
        {2, 2},
        {2.9, 2},
        {3, 4},
        {3.5, 4},
        {4.9, 4},
        {5.2, 6},
        {15.1, 16},
        {16, 16},
        {0, 2},
        {-7, 2},
        {40, 16},
        {std::numeric_limits<double>::quiet_NaN(), 2},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(connections.snapped(c.position), c.snapped);
        // This holds for every case here, since every step from 2 with stride 2 is even.
        EXPECT_EQ(connections.snapped(c.position) % 2, 0) << "connections are always even";
    }
}

// From a value between steps, an arrow goes to the nearest step in that direction (3 goes to 4 or
// 2), not a full step away. From a step it moves one step, and at either end it stays put. A value
// outside the range is pulled back in first: 40 in 1..10 with direction -1 gives 9.
TEST(SliderRange, ArrowKeysMoveToTheNeighbouringStep)
{
    struct Case
    {
        const char *question;
        ui::SliderRange range;
        int value;
        int direction;
        int result;
    } const kCases[] = {
        {"between steps, up", {2, 16, 2}, 3, 1, 4},
        {"between steps, down", {2, 16, 2}, 3, -1, 2},
        {"on a step, up", {2, 16, 2}, 4, 1, 6},
        {"on a step, down", {2, 16, 2}, 4, -1, 2},
        {"at the top", {2, 16, 2}, 16, 1, 16},
        {"at the bottom", {2, 16, 2}, 2, -1, 2},
        {"files at once, up", {1, 4, 1}, 1, 1, 2},
        {"outside the range comes back in", {1, 10, 1}, 40, -1, 9},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(c.range.stepped(c.value, c.direction), c.result);
    }
}

class SettingsViewTest : public ManagerWithFakes
{
protected:
    void SetUp() override
    {
        ManagerWithFakes::SetUp();
        // The view reads from and writes to this fixture's manager in every TEST_F below.
        view.setManager(manager.get());
    }

    // A manager started on stored preferences, as after a change made outside the window.
    void restartWith(const QString &key, qint64 value)
    {
        // The view lets go of the old manager before it is destroyed. The preference is written
        // before createManager, so the new manager starts from the stored value.
        view.setManager(nullptr);
        manager.reset();
        platform::Preferences::setInteger(key, value);
        createManager();
        view.setManager(manager.get());
    }

    void TearDown() override
    {
        // The view is detached first; the base TearDown then releases the manager it was bound to.
        view.setManager(nullptr);
        // This list must name every preference a test in this file writes, or a stored value would
        // carry into the next test.
        for (const char *key : {"Oriskel.connectionsPerFile", "Oriskel.maxConcurrentFiles",
                                "Oriskel.minimumSegmentSizeMB", "Oriskel.destinationFolder",
                                "Oriskel.autoResumeDownloads", "Oriskel.completionNotificationsEnabled"})
            platform::Preferences::remove(QString::fromLatin1(key));
        ManagerWithFakes::TearDown();
    }

    // Members are built in order, so English is stored before the view exists. They are destroyed
    // in reverse, so the view goes first and the language is restored after it.
    LanguageScope english{QStringLiteral("en")};
    ui::OriskelSettingsView view;
};

// A stored 3 is off the even steps of the connections range; the view shows it as it is until the
// user moves the slider.
TEST_F(SettingsViewTest, StoredOddConnectionCountShowsAsItIsAndSnapsWhenMoved)
{
    restartWith(QStringLiteral("Oriskel.connectionsPerFile"), 3);
    ui::SettingSlider *slider = view.connections();
    EXPECT_EQ(slider->value(), 3) << "the handle sits between two steps";
    EXPECT_EQ(slider->valueText(), QStringLiteral("3 connections"));

    // 4.9 snaps to 4; 13.2 snaps to 14 (0.8 away, against 1.2 from 12). Each move reaches the
    // manager, and the last one is also stored in preferences.
    slider->move(4.9);
    EXPECT_EQ(manager->connectionsPerFile(), 4);
    slider->move(13.2);
    EXPECT_EQ(manager->connectionsPerFile(), 14);
    EXPECT_EQ(platform::Preferences::integer(QStringLiteral("Oriskel.connectionsPerFile")), 14);
    EXPECT_EQ(slider->valueText(), QStringLiteral("14 connections"));

    // The preference is now 14 from the move above, so 3 is stored again to test the arrow key
    // from the odd value.
    restartWith(QStringLiteral("Oriskel.connectionsPerFile"), 3);
    // stepped(3, +1) gives 4 rather than 5, because it goes to the next step and does not add the
    // stride.
    view.connections()->step(1);
    EXPECT_EQ(manager->connectionsPerFile(), 4) << "an arrow key goes to the next even value";
}

TEST_F(SettingsViewTest, EachSliderWritesItsSetting)
{
    // 7.4 snaps to 7, so the segment-size slider moves in whole megabytes.
    view.segmentSize()->move(7.4);
    EXPECT_EQ(manager->minimumSegmentSizeMB(), 7);
    EXPECT_EQ(view.segmentSize()->valueText(), QStringLiteral("7 MB"));
    view.filesAtOnce()->move(1);
    EXPECT_EQ(manager->maxConcurrentFiles(), 1);
    EXPECT_EQ(view.filesAtOnce()->valueText(), QStringLiteral("1 files"));
    EXPECT_EQ(view.filesAtOnce()->caption(), QString()) << "the third slider has no caption";
}

TEST_F(SettingsViewTest, SectionsInOrderInBothLanguages)
{
    // Titles come back in display order; the version line is built from the build's version and
    // build number macros.
    EXPECT_EQ(view.sectionTitles(), (QStringList{QStringLiteral("Appearance"), QStringLiteral("Connections & Speed"), QStringLiteral("Behavior"), QStringLiteral("P2P Links"), QStringLiteral("Files"), QStringLiteral("About")}));
    EXPECT_EQ(view.versionText(), QStringLiteral("Version " PELUMBRA_VERSION " (Build " PELUMBRA_BUILD_NUMBER ")"));
    EXPECT_EQ(view.aboutCaption(), QStringLiteral("A multi-connection download manager made for Linux."));

    // The nested scope switches to Chinese for the rest of the test; when it ends, the fixture's
    // English is restored.
    LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_EQ(view.sectionTitles(), (QStringList{QStringLiteral("外观"), QStringLiteral("连接与速度"), QStringLiteral("行为"), QStringLiteral("P2P 链接"), QStringLiteral("文件"), QStringLiteral("关于")}));
    EXPECT_EQ(view.versionText(), QStringLiteral("版本 " PELUMBRA_VERSION "（Build " PELUMBRA_BUILD_NUMBER "）"));
    EXPECT_EQ(view.appearanceCaption(), QStringLiteral("选择“系统”会直接跟随桌面当前外观。"));
    EXPECT_EQ(view.features().last().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("下载内容保存在本机"));
    // Index 2 of the language options is English, and it keeps its English title while the
    // interface is in Chinese.
    EXPECT_EQ(view.languageOptions().at(2).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("English"))
        << "a language is always named in its own language";
}

// K is 1024 bytes: "1.5M" is 1,572,864 bytes, which reads back as 1536K; "1024K" is exactly 1M, so
// it reads back as "1M". Empty text clears the limit to 0 and reads back empty.
TEST_F(SettingsViewTest, TotalLimitFieldReadsBackAndTheCaptionNamesTheUnit)
{
    const struct Case
    {
        const char *typed;
        qint64 limit;
        const char *shown;
    } kCases[] = {
        {"500K", 500 * 1024, "500K"},
        {"1.5M", 3 * 1024 * 1024 / 2, "1536K"},
        {"1024K", 1024 * 1024, "1M"},
        {"", 0, ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.typed);
        // ASSERT stops the loop at a rejected input, since the checks after it would otherwise
        // read the previous limit.
        ASSERT_TRUE(view.applySpeedLimit(QString::fromLatin1(c.typed)));
        EXPECT_EQ(manager->totalSpeedLimit(), c.limit);
        EXPECT_EQ(view.speedLimitText(), QString::fromLatin1(c.shown));
    }
    {
        LanguageScope english(QStringLiteral("en"));
        // contains() checks only the unit sentence, so the rest of the caption may change without
        // breaking the test.
        EXPECT_TRUE(view.speedLimitCaption().contains(QStringLiteral("512K or 2M per second (K = 1024 bytes)")))
            << view.speedLimitCaption().toStdString();
    }
    LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_TRUE(view.speedLimitCaption().contains(QStringLiteral("（K = 1024 字节）")))
        << view.speedLimitCaption().toStdString();
}

TEST(VersionLine, MissingValuesFallBack)
{
    LanguageScope english(QStringLiteral("en"));
    // An empty version and an empty build number fall back to 1.0 and 1.
    EXPECT_EQ(ui::OriskelSettingsView::versionLine(QString(), QString()), QStringLiteral("Version 1.0 (Build 1)"));
    EXPECT_EQ(ui::OriskelSettingsView::versionLine(QStringLiteral("2.3"), QStringLiteral("45")),
              QStringLiteral("Version 2.3 (Build 45)"));
}

// Turning the switch on sends one permission request to the fake notifier and waits for its
// answer. The answer arrives through the event loop, so qWaitFor spins events for up to 5 seconds.
// The switch then shows the answer, and the manager's setting agrees.
TEST_F(SettingsViewTest, NotificationSwitchFollowsThePermission)
{
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        view.setNotify(true);
        // One pending request on each pass means the answer from the previous pass has removed its
        // request.
        ASSERT_EQ(notifier->pendingRequests.size(), 1);
        notifier->answer(granted);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.notifyOn() == granted; }, 5000));
        EXPECT_EQ(view.notifyOn(), manager->completionNotificationsEnabled());
    }
    // Turning the switch off takes effect at once, without a request.
    view.setNotify(false);
    EXPECT_FALSE(view.notifyOn());
}

TEST_F(SettingsViewTest, RefusedNotificationsSayWhy)
{
    LanguageScope english(QStringLiteral("en"));
    // There is no reason text before anything has been refused.
    EXPECT_TRUE(view.notifyRefusal().isEmpty());
    view.setNotify(true);
    ASSERT_EQ(notifier->pendingRequests.size(), 1);
    notifier->answer(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.notifyRefusal().isEmpty(); }, 5000));
    // A refusal leaves the switch off and gives a reason that is retranslated when the language
    // changes.
    EXPECT_EQ(view.notifyRefusal(),
              QStringLiteral("Notifications cannot be turned on: no notification service answered on this desktop."));
    EXPECT_FALSE(view.notifyOn());
    {
        LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(view.notifyRefusal(), QStringLiteral("无法开启通知：此桌面上没有通知服务响应。"));
    }
    // Trying again clears the reason until the next answer; a granted one keeps it away.
    view.setNotify(true);
    // The reason is cleared as soon as the new request goes out, before any answer arrives.
    EXPECT_TRUE(view.notifyRefusal().isEmpty());
    notifier->answer(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.notifyOn(); }, 5000));
    EXPECT_TRUE(view.notifyRefusal().isEmpty());
}

TEST_F(SettingsViewTest, ResumeSwitchIsStored)
{
    view.setResume(true);
    EXPECT_TRUE(view.resumeOn());
    // Each change of the switch is stored at once under the autoResume key.
    EXPECT_EQ(platform::Preferences::boolean(QStringLiteral("Oriskel.autoResumeDownloads")), true);
    view.setResume(false);
    EXPECT_FALSE(view.resumeOn());
    EXPECT_EQ(platform::Preferences::boolean(QStringLiteral("Oriskel.autoResumeDownloads")), false);
}

TEST_F(SettingsViewTest, OnlyAnExistingLocalFolderBecomesTheDownloadFolder)
{
    // Every rejected choice below must leave the manager's folder, the view's path and the stored
    // preference as they were.
    const QString before = manager->destinationFolder();
    const QString chosen = temporaryHome() + QStringLiteral("/Chosen folder");
    ASSERT_TRUE(QDir().mkpath(chosen));
    struct Case
    {
        const char *question;
        QUrl url;
    } const kCases[] = {
        {"a folder that does not exist", QUrl::fromLocalFile(temporaryHome() + QStringLiteral("/missing"))},
        {"a file", QUrl::fromLocalFile(platform::Preferences::fileName())},
        {"not a local folder", QUrl(QStringLiteral("https://example.org/folder"))},
        {"nothing chosen", QUrl()},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // The preference file serves as a path that exists but is a file; the web URL is not a
        // local file, and an empty URL stands for a cancelled dialog.
        EXPECT_FALSE(view.useChosenFolder(c.url));
        EXPECT_EQ(manager->destinationFolder(), before);
        EXPECT_EQ(view.folderPath(), before);
    }

    // An existing local folder is accepted and reaches the manager, the view (as a path and as a
    // file URL) and the stored preference.
    EXPECT_TRUE(view.useChosenFolder(QUrl::fromLocalFile(chosen)));
    EXPECT_EQ(manager->destinationFolder(), chosen);
    EXPECT_EQ(view.folderPath(), chosen);
    EXPECT_EQ(view.folderUrl(), QUrl::fromLocalFile(chosen));
    EXPECT_EQ(platform::Preferences::text(QStringLiteral("Oriskel.destinationFolder")), chosen);
}

TEST_F(SettingsViewTest, ThemeAndLanguagePickers)
{
    QStringList values;
    // Theme options carry their raw value under "value" in the fixed order system, light, dark.
    for (const QVariant &option : view.themeOptions())
        values << option.toMap().value(QStringLiteral("value")).toString();
    EXPECT_EQ(values, (QStringList{QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")}));

    struct Case
    {
        QString stored;
        int index;
    } const kCases[] = {
        {QStringLiteral("system"), 0}, {QStringLiteral("zh-Hans"), 1}, {QStringLiteral("en"), 2}, {QStringLiteral("fr"), 0}, // follows the system
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.stored.toStdString());
        LanguageScope language(c.stored);
        EXPECT_EQ(view.languageIndex(), c.index);
    }
}

} // namespace
} // namespace pelumbra::test
