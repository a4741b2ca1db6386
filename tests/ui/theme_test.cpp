/*
 * Tests the theme helpers: raw theme values and their titles in each language, whether to draw
 * dark given the choice and the desktop, named palette colours, reading the desktop's dark mode
 * from a portal value or a window colour, the thirteen fixed fonts, the bundled logo, and the
 * symbol names with their icon-font glyphs. Every test calls free functions or static members and
 * shares no state beyond the language preference set by LanguageScope.
 */
#include "support/printers.h"
#include "ui/theme/logo.h"
#include "ui/theme/oriskeltheme.h"
#include "ui/theme/symbols.h"
#include "ui/theme/systemappearance.h"
#include "ui/theme/typography.h"
#include "uitestsupport.h"

#include <QDBusVariant>
#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(OriskelTheme, RawValuesAndTitles)
{
    EXPECT_EQ(allThemes(), (QList<OriskelTheme>{OriskelTheme::System, OriskelTheme::Light, OriskelTheme::Dark}));
    EXPECT_EQ(themeFromRaw(QStringLiteral("dark")), OriskelTheme::Dark);
    // Raw values match only exactly; "Dark" with a capital is rejected.
    EXPECT_EQ(themeFromRaw(QStringLiteral("Dark")), std::nullopt);
    EXPECT_EQ(themeFromRaw(QStringLiteral("sepia")), std::nullopt);

    // The argument wins over the stored language when it names a language. In these cases,
    // "system" gives the stored language's titles (Chinese under zh-Hans), and an unknown "fr"
    // gives English.
    const struct Case
    {
        const char *stored; // "Oriskel.language"
        const char *argument;
        QStringList titles;
    } cases[] = {
        {"en", "zh-Hans", {QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")}},
        {"zh-Hans", "en", {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}},
        {"zh-Hans", "system", {QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")}},
        {"en", "fr", {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.argument);
        test::LanguageScope language(QString::fromLatin1(c.stored));
        QStringList titles;
        for (OriskelTheme theme : allThemes())
            titles << title(theme, QString::fromLatin1(c.argument));
        EXPECT_EQ(titles, c.titles);
    }
}

// Only exactly "dark" and "light" override the desktop; any other raw value, including "Dark" and
// an empty string, follows desktopDark.
TEST(OriskelTheme, AppearanceFollowsTheChoiceOrTheDesktop)
{
    const struct Case
    {
        const char *themeRaw;
        bool desktopDark;
        bool dark;
    } cases[] = {
        {"dark", false, true},
        {"light", true, false},
        {"system", true, true},
        {"system", false, false},
        {"Dark", false, false}, // not one of the three: behaves as system
        {"neon", true, true},
        {"", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.themeRaw) + (c.desktopDark ? " on dark" : " on light"));
        EXPECT_EQ(drawsDark(QString::fromLatin1(c.themeRaw), c.desktopDark), c.dark);
    }
}

TEST(Palette, ForcedDarkOnALightDesktop)
{
    // A forced dark theme on a light desktop picks the dark variants of the palette.
    const bool dark = drawsDark(QStringLiteral("dark"), false);
    const QColor ink = paletteColor(QStringLiteral("ink"))->resolved(dark);
    const QColor aqua = paletteColor(QStringLiteral("aqua"))->resolved(dark);
    EXPECT_NEAR(ink.redF(), 0.045, 1e-3);
    EXPECT_NEAR(ink.greenF(), 0.063, 1e-3);
    EXPECT_NEAR(ink.blueF(), 0.094, 1e-3);
    EXPECT_NEAR(aqua.redF(), 0.29, 1e-3);
    EXPECT_NEAR(aqua.greenF(), 0.84, 1e-3);
    EXPECT_NEAR(aqua.blueF(), 0.76, 1e-3);

    const QColor lightLine = paletteColor(QStringLiteral("subtleLine"))->resolved(false);
    // The light variant of subtleLine is black with an alpha of about 0.09; the mask drops the
    // alpha byte, so only the colour channels are compared with zero.
    EXPECT_EQ(lightLine.rgb() & 0xffffff, 0u);
    EXPECT_NEAR(lightLine.alphaF(), 0.09, 1e-2);
    // Every listed name must resolve; an unlisted name gives nullopt rather than a default colour.
    for (const QString &name : paletteColorNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(paletteColor(name).has_value());
    }
    EXPECT_FALSE(paletteColor(QStringLiteral("magenta")).has_value());
}

TEST(SystemAppearance, PortalValueAndPaletteFallback)
{
    // Of the integer values, only 1 means dark. A value wrapped in a QDBusVariant is unwrapped
    // first. A non-integer gives nullopt, leaving the caller to fall back on the window colour.
    EXPECT_EQ(SystemAppearance::darkFromPortalValue(QVariant(1u)), true);
    EXPECT_EQ(SystemAppearance::darkFromPortalValue(QVariant(2u)), false);
    EXPECT_EQ(SystemAppearance::darkFromPortalValue(QVariant(0u)), false);
    EXPECT_EQ(SystemAppearance::darkFromPortalValue(QVariant::fromValue(QDBusVariant(QVariant(1u)))), true);
    EXPECT_EQ(SystemAppearance::darkFromPortalValue(QVariant(QStringLiteral("dark"))), std::nullopt);
    // A dark window background (30,30,30) reads as dark and a light one (240,240,240) does not.
    EXPECT_TRUE(SystemAppearance::darkFromWindowColour(QColor(30, 30, 30)));
    EXPECT_FALSE(SystemAppearance::darkFromWindowColour(QColor(240, 240, 240)));
}

TEST(Typography, ThirteenFixedFonts)
{
    const struct Case
    {
        const char *name;
        int size;
        QFont::Weight weight;
        bool monospaced;
    } cases[] = {
        {"brand", 14, QFont::Bold, false},
        {"pageTitle", 20, QFont::DemiBold, false},
        {"sectionTitle", 15, QFont::DemiBold, false},
        {"itemTitle", 13, QFont::DemiBold, false},
        {"body", 13, QFont::Normal, false},
        {"control", 12, QFont::Medium, false},
        {"controlEmphasis", 12, QFont::DemiBold, false},
        {"caption", 11, QFont::Normal, false},
        {"captionEmphasis", 11, QFont::Medium, false},
        {"micro", 10, QFont::Normal, false},
        {"metric", 11, QFont::Medium, true},
        {"metricEmphasis", 12, QFont::DemiBold, true},
        {"eyebrow", 9, QFont::DemiBold, true},
    };
    // The case table must match names() in size, so a font added without a case here fails the
    // test.
    ASSERT_EQ(OriskelTypography::names().size(), std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = OriskelTypography::font(QString::fromLatin1(c.name));
        EXPECT_EQ(font.pixelSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        // The monospaced flag is checked through the style hint, not the family.
        EXPECT_EQ(font.styleHint() == QFont::Monospace, c.monospaced);
    }
}

TEST(Logo, ResourceAndFallback)
{
    const auto logo = oriskelLogo();
    ASSERT_TRUE(logo.has_value());
    // The default resource loads and is at least 128 pixels wide; a missing resource path gives
    // nullopt rather than an empty image.
    EXPECT_GE(logo->width(), 128);
    EXPECT_FALSE(oriskelLogo(QStringLiteral(":/no-such-logo.png")).has_value());
}

TEST(Symbols, EveryNameHasAGlyphInTheIconFont)
{
    // Every symbol name used by the interface must be known to symbolNames().
    const QStringList quoted = {
        "tray.full.fill",
        "arrow.down.circle.fill",
        "checkmark.circle.fill",
        "arrow.down.to.line.compact",
        "arrow.left.arrow.right",
        "speedometer",
        "gearshape",
        "ellipsis.circle",
        "xmark.circle",
        "minus.circle",
        "link",
        "doc.on.clipboard",
        "plus",
        "info.circle",
        "arrow.down.doc",
        "hourglass",
        "pause.circle.fill",
        "exclamationmark.arrow.circlepath",
        "circle",
        "arrow.up.right.square",
        "exclamationmark.triangle.fill",
        "pause.fill",
        "play.fill",
        "arrow.clockwise",
        "xmark",
        "doc.on.doc",
        "checkmark",
        "square.split.2x2",
        "pause.circle",
        "lock.shield",
    };
    for (const QString &name : quoted)
        EXPECT_TRUE(symbolNames().contains(name)) << name.toStdString();
    // An unknown name gives an empty glyph.
    EXPECT_TRUE(symbolGlyph(QStringLiteral("no.such.symbol")).isEmpty());

    // The glyph-coverage part needs the icon font installed; without it the test is skipped after
    // the name checks above have already run.
    if (!QFontDatabase::families().contains(QString::fromLatin1(kSymbolFontFamily)))
        GTEST_SKIP() << "the Material Icons font is not installed";
    const QFontMetrics metrics{QFont(QString::fromLatin1(kSymbolFontFamily))};
    for (const QString &name : symbolNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString glyph = symbolGlyph(name);
        // Each glyph must be exactly one code point; toUcs4 counts a code point beyond the basic
        // plane as one, where the UTF-16 length would be two.
        ASSERT_EQ(glyph.toUcs4().size(), 1);
        EXPECT_TRUE(metrics.inFontUcs4(glyph.toUcs4().constFirst())) << symbolIconName(name).toStdString();
    }
}

} // namespace
} // namespace pelumbra::ui
