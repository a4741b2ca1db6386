#include "platform/preferences.h"
#include "support/printers.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace pelumbra::platform {
namespace {

TEST(Preferences, AbsentKeysAreToldApartFromStoredOnes)
{
    const QString key = QStringLiteral("Test.absent");
    EXPECT_FALSE(Preferences::integer(key));
    EXPECT_FALSE(Preferences::boolean(key));
    EXPECT_FALSE(Preferences::text(key));
    Preferences::setInteger(key, 0);
    EXPECT_EQ(Preferences::integer(key), 0);
    Preferences::remove(key);
    EXPECT_FALSE(Preferences::integer(key));
}

TEST(Preferences, IntegerKeyHoldingANonNumberReadsAsZero)
{
    const QString key = QStringLiteral("Test.number");
    const struct
    {
        QString stored;
        qint64 read;
    } cases[] = {
        {QStringLiteral("12"), 12},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("4.9"), 4},
        {QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Preferences::setText(key, c.stored);
        EXPECT_EQ(Preferences::integer(key), c.read);
    }
}

TEST(Preferences, ValuesSurviveANewStoreObject)
{
    Preferences::setBoolean(QStringLiteral("Test.flag"), true);
    Preferences::setText(QStringLiteral("Test.text"), QStringLiteral("/tmp/a b"));
    QSettings reread(Preferences::fileName(), QSettings::IniFormat);
    EXPECT_TRUE(reread.value(QStringLiteral("Test.flag")).toBool());
    EXPECT_EQ(Preferences::text(QStringLiteral("Test.text")), QStringLiteral("/tmp/a b"));
    EXPECT_TRUE(Preferences::fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

} // namespace
} // namespace pelumbra::platform
