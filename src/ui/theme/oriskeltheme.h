#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace pelumbra::ui {

inline constexpr const char *kThemeKey = "Oriskel.theme";

// The stored appearance choice, in the order the settings picker lists it.
enum class OriskelTheme { System,
                          Light,
                          Dark };

QList<OriskelTheme> allThemes();
QString rawValue(OriskelTheme theme);
// None for any text other than the three raw values.
std::optional<OriskelTheme> themeFromRaw(const QString &raw);
// "en" gives English, "zh-Hans" Chinese, anything else follows the interface language.
QString title(OriskelTheme theme, const QString &language);

// Whether windows draw in their dark values: "light" and "dark" force the choice, anything
// else follows the desktop's scheme.
bool drawsDark(const QString &themeRaw, bool desktopIsDark);

// A palette colour with its two values; resolved against the appearance it is drawn in.
struct AdaptiveColor
{
    QColor dark;
    QColor light;
    QColor resolved(bool isDark) const { return isDark ? dark : light; }
};

// The eight palette colours, by name ("ink", "panel", "panelRaised", "subtleLine", "aqua",
// "sky", "amber", "red"), plus the three text colours of the platform ("primaryText",
// "secondaryText", "tertiaryText"). None for an unknown name.
std::optional<AdaptiveColor> paletteColor(const QString &name);
QStringList paletteColorNames();

} // namespace pelumbra::ui
