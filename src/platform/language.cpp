#include "platform/language.h"

#include "platform/preferences.h"

#include <QLocale>
#include <QTranslator>

// Resource initialisers must be called from the global namespace.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(pelumbra_translations);
}

namespace pelumbra {

namespace {

const QTranslator &chineseTranslator()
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
    const QString stored = platform::Preferences::text(QString::fromLatin1(kLanguageKey))
                               .value_or(QStringLiteral("system"));
    if (stored == QLatin1String("en") || stored == QLatin1String("zh-Hans"))
        return stored == QLatin1String("en");
    return usesEnglishInterface(stored, QLocale::system().uiLanguages());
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
