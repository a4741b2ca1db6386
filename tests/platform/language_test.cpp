#include "platform/interfacetranslator.h"
#include "platform/language.h"
#include "platform/preferences.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

struct LanguageCase
{
    const char *name;
    QString stored;
    QStringList uiLanguages;
    bool english;
};

TEST(LanguageRule, StoredSettingAndSystemLanguages)
{
    const QStringList chinese{QStringLiteral("zh-CN"), QStringLiteral("en-US")};
    const QStringList english{QStringLiteral("en-GB")};
    const LanguageCase cases[] = {
        {"en wins over a Chinese system", QStringLiteral("en"), chinese, true},
        {"zh-Hans wins over an English system", QStringLiteral("zh-Hans"), english, false},
        {"EN is not en: follows the Chinese system", QStringLiteral("EN"), chinese, false},
        {"EN is not en: follows the English system", QStringLiteral("EN"), english, true},
        {"fr follows the system", QStringLiteral("fr"), chinese, false},
        {"system with Chinese", QStringLiteral("system"), chinese, false},
        {"system with English", QStringLiteral("system"), english, true},
        {"Traditional Chinese in any case", QStringLiteral("system"), {QStringLiteral("ZH_tw")}, false},
        {"a language the program lacks is skipped", QStringLiteral("system"), {QStringLiteral("fr-FR"), QStringLiteral("zh-Hant")}, false},
        {"no matching language gives English", QStringLiteral("system"), {QStringLiteral("de")}, true},
        {"no languages at all gives English", QStringLiteral("system"), {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usesEnglishInterface(c.stored, c.uiLanguages), c.english);
    }
}

// The choice is read once and then follows every change of the setting (also a removal).
TEST(LanguageRule, FollowsTheStoredSettingWhenItChanges)
{
    const QString key = QString::fromLatin1(kLanguageKey);
    EXPECT_TRUE(usesEnglishInterface()); // the test locale is English
    platform::Preferences::setText(key, QStringLiteral("zh-Hans"));
    EXPECT_FALSE(usesEnglishInterface());
    EXPECT_NE(translate("TransferFailure", "The transfer was cancelled."), QStringLiteral("The transfer was cancelled."));
    platform::Preferences::setText(key, QStringLiteral("en"));
    EXPECT_TRUE(usesEnglishInterface());
    platform::Preferences::setText(key, QStringLiteral("zh-Hans"));
    platform::Preferences::remove(key);
    EXPECT_TRUE(usesEnglishInterface());
}

// QML's qsTr and C++ read one catalogue: the translator the windows install is translate()'s.
TEST(LanguageRule, OneCatalogueForTheApplicationAndTranslate)
{
    const QString key = QString::fromLatin1(kLanguageKey);
    platform::Preferences::setText(key, QStringLiteral("zh-Hans"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&interfaceTranslator()));
    const QString chinese = translate("TransferFailure", "The transfer was cancelled.");
    EXPECT_EQ(QCoreApplication::translate("TransferFailure", "The transfer was cancelled."), chinese);
    EXPECT_NE(chinese, QStringLiteral("The transfer was cancelled."));
    QCoreApplication::removeTranslator(&interfaceTranslator());
    platform::Preferences::remove(key);
}

TEST(LanguageRule, LocaleForTheWindows)
{
    EXPECT_EQ(localeNameForSetting(QStringLiteral("en")), QStringLiteral("en_US"));
    EXPECT_EQ(localeNameForSetting(QStringLiteral("zh-Hans")), QStringLiteral("zh_CN"));
    EXPECT_EQ(localeNameForSetting(QStringLiteral("EN")), QLocale::system().name());
    EXPECT_EQ(localeNameForSetting(QStringLiteral("system")), QLocale::system().name());
}

} // namespace
} // namespace pelumbra
