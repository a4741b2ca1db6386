#pragma once

#include <QString>
#include <QStringList>

namespace pelumbra {

inline constexpr const char *kLanguageKey = "Oriskel.language";

// The one language rule: true when English texts are shown, false for Simplified Chinese.
// The stored setting is read once and followed through the preferences' change signal.
bool usesEnglishInterface();

// The rule itself, for a stored setting ("system" when absent) and the user's UI languages.
bool usesEnglishInterface(const QString &storedSetting, const QStringList &uiLanguages);

// The language the system picks among those the program carries ("en", "zh_CN"):
// the first of the user's UI languages that matches one of them; "en" when none does.
QString preferredLocalization(const QStringList &uiLanguages);

// The interface text for an English source text: the text itself when the interface is
// English, its Chinese translation otherwise. Write the call with literal arguments,
// `pelumbra::translate("Context", "English text")`, so the translation tools find it.
QString translate(const char *context, const char *sourceText);

// The Chinese form of a text, whatever the setting (for labels shown in their own language).
QString chineseText(const char *context, const char *sourceText);

// Locale name the windows are given for a stored setting: "en_US", "zh_CN", or the
// user's current locale.
QString localeNameForSetting(const QString &storedSetting);

} // namespace pelumbra
