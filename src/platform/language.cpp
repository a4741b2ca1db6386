#include "platform/language.h"

#include "platform/interfacetranslator.h"
#include "platform/preferences.h"
#include "platform/preferencesignals.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <atomic>

// Resource initialisers must be called from the global namespace.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(pelumbra_translations);
}

namespace pelumbra {

namespace {

QTranslator &chineseTranslator()
{
    static QTranslator *translator = [] {
        initTranslationResources();
        auto *t = new QTranslator;
        // A missing catalogue leaves every text in English rather than failing.
        (void)t->load(QStringLiteral(":/i18n/pelumbra_zh_CN.qm"));
        return t;
    }();
    return *translator;
}

enum Choice { Unknown = -1,
              Chinese = 0,
              English = 1 };

// The language choice, read once and then kept current by the preferences' change signal.
std::atomic<int> g_choice{Unknown};

int readChoice()
{
    const QString stored = platform::Preferences::text(QString::fromLatin1(kLanguageKey))
                               .value_or(QStringLiteral("system"));
    return usesEnglishInterface(stored, QLocale::system().uiLanguages()) ? English : Chinese;
}

void followSetting()
{
    static const bool connected = [] {
        QObject::connect(&platform::preferenceSignals(), &platform::PreferenceSignals::changed,
                         [](const QString &key) {
                             if (key == QLatin1String(kLanguageKey))
                                 g_choice.store(readChoice());
                         });
        return true;
    }();
    (void)connected;
}

} // namespace

QString preferredLocalization(const QStringList &uiLanguages)
{
    for (const QString &language : uiLanguages) {
        const QString code = language.toLower();
        if (code.startsWith(QLatin1String("zh")))
            return QStringLiteral("zh_CN");
        if (code.startsWith(QLatin1String("en")))
            return QStringLiteral("en");
    }
    return QStringLiteral("en");
}

bool usesEnglishInterface(const QString &storedSetting, const QStringList &uiLanguages)
{
    if (storedSetting == QLatin1String("en"))
        return true;
    if (storedSetting == QLatin1String("zh-Hans"))
        return false;
    return !preferredLocalization(uiLanguages).toLower().startsWith(QLatin1String("zh"));
}

bool usesEnglishInterface()
{
    int choice = g_choice.load();
    if (choice == Unknown) {
        followSetting();
        choice = readChoice();
        g_choice.store(choice);
    }
    return choice == English;
}

QTranslator &interfaceTranslator()
{
    return chineseTranslator();
}

QString chineseText(const char *context, const char *sourceText)
{
    const QString translated = chineseTranslator().translate(context, sourceText);
    return translated.isEmpty() ? QString::fromUtf8(sourceText) : translated;
}

QString translate(const char *context, const char *sourceText)
{
    return usesEnglishInterface() ? QString::fromUtf8(sourceText) : chineseText(context, sourceText);
}

QString localeNameForSetting(const QString &storedSetting)
{
    if (storedSetting == QLatin1String("en"))
        return QStringLiteral("en_US");
    if (storedSetting == QLatin1String("zh-Hans"))
        return QStringLiteral("zh_CN");
    return QLocale::system().name();
}

} // namespace pelumbra
