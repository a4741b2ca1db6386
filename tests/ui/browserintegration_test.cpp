#include "nativehost/hostmanifests.h"
#include "support/testenvironment.h"
#include "ui/browserintegration.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(BrowserIntegrationView, ShowsEachBrowserAndSetsThemUp)
{
    BrowserIntegrationView view;
    view.setHostPath(QStringLiteral("/opt/test/pelumbra-native-host-for-view"));
    EXPECT_EQ(view.browserStates(),
              (QStringList{QStringLiteral("Chromium: not set up"), QStringLiteral("Google Chrome: not set up"),
                           QStringLiteral("Firefox: not set up")}));
    QSignalSpy changed(&view, &BrowserIntegrationView::changed);
    view.install();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view.browserStates(),
              (QStringList{QStringLiteral("Chromium: set up"), QStringLiteral("Google Chrome: set up"),
                           QStringLiteral("Firefox: set up")}));
    EXPECT_TRUE(view.lastReport().contains(QLatin1String(".mozilla/native-messaging-hosts"))) << view.lastReport().toStdString();
    EXPECT_FALSE(view.title().isEmpty());
}

} // namespace
} // namespace pelumbra::ui
