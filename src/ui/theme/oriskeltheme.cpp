/*
 * Converts the stored theme string to OriskelTheme and back, gives each theme a title, decides
 * whether to draw dark, and holds the named palette of dark and light colour pairs. rawValue and
 * themeFromRaw are inverses over the three themes. drawsDark falls back to System, so an unknown
 * string follows the desktop. The palette is built once, on its first use, and paletteColor looks
 * names up in it. paletteColorNames is a separate list that matches the table's entries and order.
 */
#include "ui/theme/oriskeltheme.h"

#include "platform/language.h"

#include <QHash>

namespace pelumbra::ui {

QList<OriskelTheme> allThemes()
{
    // themeFromRaw searches in this order.
    return {OriskelTheme::System, OriskelTheme::Light, OriskelTheme::Dark};
}

QString rawValue(OriskelTheme theme)
{
    switch (theme) {
    case OriskelTheme::System:
        return QStringLiteral("system");
    case OriskelTheme::Light:
        return QStringLiteral("light");
    case OriskelTheme::Dark:
        return QStringLiteral("dark");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("system");
}

std::optional<OriskelTheme> themeFromRaw(const QString &raw)
{
    // A linear, case-sensitive match, so "Dark" gives none.
    for (OriskelTheme theme : allThemes()) {
        if (rawValue(theme) == raw)
            return theme;
    }
    return std::nullopt;
}

QString title(OriskelTheme theme, const QString &language)
{
    // An explicit language decides, while "fr", "system" or an empty string follows
    // usesEnglishInterface().
    const bool english = language == QLatin1String("en") ? true
        : language == QLatin1String("zh-Hans")           ? false
                                                         : usesEnglishInterface();
    switch (theme) {
    case OriskelTheme::System:
        return english ? QStringLiteral("System") : QStringLiteral("跟随系统");
    case OriskelTheme::Light:
        return english ? QStringLiteral("Light") : QStringLiteral("浅色");
    case OriskelTheme::Dark:
        return english ? QStringLiteral("Dark") : QStringLiteral("深色");
    }
    return {};
}

bool drawsDark(const QString &themeRaw, bool desktopIsDark)
{
    // An unknown or empty string counts as System: "" with desktopIsDark true gives true.
    switch (themeFromRaw(themeRaw).value_or(OriskelTheme::System)) {
    case OriskelTheme::Light:
        return false;
    case OriskelTheme::Dark:
        return true;
    case OriskelTheme::System:
        break;
    }
    return desktopIsDark;
}

namespace {

QColor rgb(double r, double g, double b, double a = 1.0)
{
    // Components range from 0 to 1 and are passed to Qt as floats.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

const QHash<QString, AdaptiveColor> &palette()
{
    // Each entry is {dark, light}, in the order of AdaptiveColor's fields. As a function-local
    // static, it is built on the first call only.
    static const QHash<QString, AdaptiveColor> colours{
        {QStringLiteral("ink"), {rgb(0.045, 0.063, 0.094), rgb(0.945, 0.957, 0.975)}},
        {QStringLiteral("panel"), {rgb(0.085, 0.112, 0.16), rgb(1, 1, 1)}},
        {QStringLiteral("panelRaised"), {rgb(0.12, 0.15, 0.205), rgb(0.9, 0.92, 0.95)}},
        {QStringLiteral("subtleLine"), {rgb(1, 1, 1, 0.08), rgb(0, 0, 0, 0.09)}},
        {QStringLiteral("aqua"), {rgb(0.29, 0.84, 0.76), rgb(0.04, 0.48, 0.41)}},
        {QStringLiteral("sky"), {rgb(0.39, 0.68, 1.0), rgb(0.15, 0.38, 0.72)}},
        {QStringLiteral("amber"), {rgb(1.0, 0.72, 0.34), rgb(0.62, 0.34, 0.02)}},
        {QStringLiteral("red"), {rgb(1.0, 0.4, 0.43), rgb(0.73, 0.12, 0.16)}},
        // The platform's label colours, which the rows call primary, secondary and tertiary.
        {QStringLiteral("primaryText"), {rgb(1, 1, 1, 0.88), rgb(0, 0, 0, 0.86)}},
        {QStringLiteral("secondaryText"), {rgb(1, 1, 1, 0.58), rgb(0, 0, 0, 0.55)}},
        {QStringLiteral("tertiaryText"), {rgb(1, 1, 1, 0.36), rgb(0, 0, 0, 0.38)}},
    };
    return colours;
}

} // namespace

std::optional<AdaptiveColor> paletteColor(const QString &name)
{
    const auto it = palette().constFind(name);
    if (it == palette().constEnd())
        return std::nullopt;
    // Returns a copy of the stored pair.
    return *it;
}

QStringList paletteColorNames()
{
    // The same eleven names as the palette table, in the same order.
    return {QStringLiteral("ink"), QStringLiteral("panel"), QStringLiteral("panelRaised"),
            QStringLiteral("subtleLine"), QStringLiteral("aqua"), QStringLiteral("sky"),
            QStringLiteral("amber"), QStringLiteral("red"), QStringLiteral("primaryText"),
            QStringLiteral("secondaryText"), QStringLiteral("tertiaryText")};
}

} // namespace pelumbra::ui
