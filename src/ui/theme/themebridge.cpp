/*
 * Exposes colours, fonts, the symbol font family, glyphs and the logo path to QML as one
 * singleton. Colour getters look up a palette entry and resolve it for dark(). dark() combines the
 * stored theme setting with the desktop's answer through drawsDark. Both sources feed
 * appearanceChanged, the notify signal of every colour property, while fonts come from the
 * typography table and are constant.
 */
#include "ui/theme/themebridge.h"

#include "ui/app/appsettings.h"
#include "ui/theme/logo.h"
#include "ui/theme/oriskeltheme.h"
#include "ui/theme/symbols.h"
#include "ui/theme/systemappearance.h"
#include "ui/theme/typography.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace pelumbra::ui {

ThemeBridge::ThemeBridge(AppSettings *settings, SystemAppearance *appearance, QObject *parent)
    : QObject(parent), m_settings(settings), m_appearance(appearance)
{
    // Either a new theme setting or a new desktop scheme re-evaluates every colour binding through
    // this one signal.
    connect(m_settings, &AppSettings::themeRawChanged, this, &ThemeBridge::appearanceChanged);
    connect(m_appearance, &SystemAppearance::darkChanged, this, &ThemeBridge::appearanceChanged);
}

ThemeBridge *ThemeBridge::create(QQmlEngine *engine, QJSEngine *)
{
    // One instance serves all engines. The QPointer turns null if the application deletes it, and
    // then a new one is built.
    static QPointer<ThemeBridge> theme;
    if (!theme) {
        auto *app = QCoreApplication::instance();
        theme = new ThemeBridge(AppSettings::instance(), new SystemAppearance(app), app);
    }
    AppSettings::instance()->attachEngine(engine);
    // C++ ownership keeps a QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

bool ThemeBridge::dark() const
{
    return drawsDark(m_settings->themeRaw(), m_appearance->dark());
}

QColor ThemeBridge::color(const QString &name) const
{
    const auto colour = paletteColor(name);
    // A name missing from the palette gives an invalid QColor.
    return colour ? colour->resolved(dark()) : QColor();
}

QColor ThemeBridge::alpha(const QColor &colour, double opacity) const
{
    QColor result = colour;
    // This scales the existing alpha rather than replacing it: a colour at 0.5 alpha with opacity
    // 0.12 ends at 0.06.
    result.setAlphaF(float(colour.alphaF() * opacity));
    return result;
}

// Each call builds a new font from the table by name, and a misspelt name would quietly give the
// body font.
QFont ThemeBridge::brand() const { return OriskelTypography::font(QStringLiteral("brand")); }
QFont ThemeBridge::pageTitle() const { return OriskelTypography::font(QStringLiteral("pageTitle")); }
QFont ThemeBridge::sectionTitle() const { return OriskelTypography::font(QStringLiteral("sectionTitle")); }
QFont ThemeBridge::itemTitle() const { return OriskelTypography::font(QStringLiteral("itemTitle")); }
QFont ThemeBridge::body() const { return OriskelTypography::font(QStringLiteral("body")); }
QFont ThemeBridge::control() const { return OriskelTypography::font(QStringLiteral("control")); }
QFont ThemeBridge::controlEmphasis() const { return OriskelTypography::font(QStringLiteral("controlEmphasis")); }
QFont ThemeBridge::caption() const { return OriskelTypography::font(QStringLiteral("caption")); }
QFont ThemeBridge::captionEmphasis() const { return OriskelTypography::font(QStringLiteral("captionEmphasis")); }
QFont ThemeBridge::micro() const { return OriskelTypography::font(QStringLiteral("micro")); }
QFont ThemeBridge::metric() const { return OriskelTypography::font(QStringLiteral("metric")); }
QFont ThemeBridge::metricEmphasis() const { return OriskelTypography::font(QStringLiteral("metricEmphasis")); }
QFont ThemeBridge::eyebrow() const { return OriskelTypography::font(QStringLiteral("eyebrow")); }

QFont ThemeBridge::brandName() const
{
    QFont font = brand();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    return font;
}

QFont ThemeBridge::brandTagline() const
{
    // The tagline uses a 9 px medium monospaced system font that is not one of the table's
    // entries.
    QFont font = systemFont(9, QFont::Medium, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    return font;
}

QFont ThemeBridge::cardHeading() const
{
    QFont font = eyebrow();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

QString ThemeBridge::symbolFamily() const
{
    return QString::fromLatin1(kSymbolFontFamily);
}

QString ThemeBridge::logoSource() const
{
    // Putting the qrc scheme in front of the resource path makes a URL that QML can load; the
    // result is empty when the logo check gives nothing.
    return oriskelLogo() ? QStringLiteral("qrc") + QString::fromLatin1(kLogoResource) : QString();
}

QString ThemeBridge::glyph(const QString &symbol) const
{
    return symbolGlyph(symbol);
}

} // namespace pelumbra::ui
