/*
 * Keeps the theme and language preferences for the views. Each getter reads the preferences store
 * anew, and each setter writes only a changed value. A language change goes through applyLanguage,
 * which installs or removes the shared interface translator, retranslates every attached QML
 * engine and emits languageChanged. One instance exists per application, and QML's create hands
 * out that same object.
 */
#include "ui/app/appsettings.h"

#include "platform/interfacetranslator.h"
#include "platform/language.h"
#include "platform/preferences.h"
#include "ui/theme/oriskeltheme.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QTranslator>

namespace pelumbra::ui {

namespace {
// A key never stored reads as "system"; the same fallback serves both keys.
QString stored(const char *key)
{
    return platform::Preferences::text(QString::fromLatin1(key)).value_or(QStringLiteral("system"));
}
} // namespace

AppSettings::AppSettings(QObject *parent) : QObject(parent)
{
    // Runs at construction so the stored language is in place before any view reads a text; no
    // engine is attached yet.
    applyLanguage();
}

AppSettings::~AppSettings()
{
    // Dropped with the application itself, which takes its translators along.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&interfaceTranslator());
}

AppSettings *AppSettings::instance()
{
    // A QPointer, so once the application (the parent) deletes the instance, the next call makes a
    // new one instead of returning a dangling pointer.
    static QPointer<AppSettings> settings;
    if (!settings)
        settings = new AppSettings(QCoreApplication::instance());
    return settings;
}

AppSettings *AppSettings::create(QQmlEngine *engine, QJSEngine *)
{
    AppSettings *settings = instance();
    // Stops the QML engine from deleting an object that the application owns and C++ code shares.
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    // Each engine that asks for the singleton is remembered, so later language changes retranslate
    // it.
    settings->attachEngine(engine);
    return settings;
}

QString AppSettings::themeRaw() const
{
    return stored(kThemeKey);
}

void AppSettings::setThemeRaw(const QString &value)
{
    if (value == themeRaw())
        return;
    platform::Preferences::setText(QString::fromLatin1(kThemeKey), value);
    emit themeRawChanged();
}

QString AppSettings::languageRaw() const
{
    return stored(kLanguageKey);
}

void AppSettings::setLanguageRaw(const QString &value)
{
    if (value == languageRaw())
        return;
    platform::Preferences::setText(QString::fromLatin1(kLanguageKey), value);
    applyLanguage();
}

QString AppSettings::localeName() const
{
    return localeNameForSetting(languageRaw());
}

bool AppSettings::englishInterface() const
{
    return usesEnglishInterface();
}

void AppSettings::attachEngine(QQmlEngine *engine)
{
    if (engine && !m_engines.contains(engine))
        m_engines << engine;
}

void AppSettings::applyLanguage()
{
    const bool chinese = !usesEnglishInterface();
    // m_installed becomes true only on a successful install and false only on a successful
    // removal, so repeating a call with the same language does nothing.
    if (chinese && !m_installed)
        m_installed = QCoreApplication::installTranslator(&interfaceTranslator());
    else if (!chinese && m_installed)
        m_installed = !QCoreApplication::removeTranslator(&interfaceTranslator());
    // Engines destroyed since attaching are null here and are skipped.
    for (const QPointer<QQmlEngine> &engine : std::as_const(m_engines)) {
        if (engine)
            engine->retranslate();
    }
    emit languageChanged();
}

} // namespace pelumbra::ui
