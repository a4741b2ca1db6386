#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace pelumbra::ui {

class AppSettings;
class SystemAppearance;

// The palette, fonts, symbols and logo as QML reads them (`Theme.aqua`, `Theme.caption`,
// `Theme.glyph("xmark")`). Colours are resolved against the appearance the windows draw in:
// forced light, forced dark, or the desktop's scheme for "system".
class ThemeBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY appearanceChanged)
    Q_PROPERTY(QColor panel READ panel NOTIFY appearanceChanged)
    Q_PROPERTY(QColor panelRaised READ panelRaised NOTIFY appearanceChanged)
    Q_PROPERTY(QColor subtleLine READ subtleLine NOTIFY appearanceChanged)
    Q_PROPERTY(QColor aqua READ aqua NOTIFY appearanceChanged)
    Q_PROPERTY(QColor sky READ sky NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amber READ amber NOTIFY appearanceChanged)
    Q_PROPERTY(QColor red READ red NOTIFY appearanceChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY appearanceChanged)

    Q_PROPERTY(QFont brand READ brand CONSTANT)
    Q_PROPERTY(QFont pageTitle READ pageTitle CONSTANT)
    Q_PROPERTY(QFont sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QFont itemTitle READ itemTitle CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont control READ control CONSTANT)
    Q_PROPERTY(QFont controlEmphasis READ controlEmphasis CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionEmphasis READ captionEmphasis CONSTANT)
    Q_PROPERTY(QFont micro READ micro CONSTANT)
    Q_PROPERTY(QFont metric READ metric CONSTANT)
    Q_PROPERTY(QFont metricEmphasis READ metricEmphasis CONSTANT)
    Q_PROPERTY(QFont eyebrow READ eyebrow CONSTANT)
    // Texts drawn in fonts of their own: the brand name, its tag line, the card's heading.
    Q_PROPERTY(QFont brandName READ brandName CONSTANT)
    Q_PROPERTY(QFont brandTagline READ brandTagline CONSTANT)
    Q_PROPERTY(QFont cardHeading READ cardHeading CONSTANT)

    Q_PROPERTY(QString symbolFamily READ symbolFamily CONSTANT)
    Q_PROPERTY(QString logoSource READ logoSource CONSTANT)

public:
    ThemeBridge(AppSettings *settings, SystemAppearance *appearance, QObject *parent = nullptr);
    static ThemeBridge *create(QQmlEngine *engine, QJSEngine *);

    bool dark() const;
    QColor color(const QString &name) const;
    QColor ink() const { return color(QStringLiteral("ink")); }
    QColor panel() const { return color(QStringLiteral("panel")); }
    QColor panelRaised() const { return color(QStringLiteral("panelRaised")); }
    QColor subtleLine() const { return color(QStringLiteral("subtleLine")); }
    QColor aqua() const { return color(QStringLiteral("aqua")); }
    QColor sky() const { return color(QStringLiteral("sky")); }
    QColor amber() const { return color(QStringLiteral("amber")); }
    QColor red() const { return color(QStringLiteral("red")); }
    QColor primaryText() const { return color(QStringLiteral("primaryText")); }
    QColor secondaryText() const { return color(QStringLiteral("secondaryText")); }
    QColor tertiaryText() const { return color(QStringLiteral("tertiaryText")); }

    QFont brand() const;
    QFont pageTitle() const;
    QFont sectionTitle() const;
    QFont itemTitle() const;
    QFont body() const;
    QFont control() const;
    QFont controlEmphasis() const;
    QFont caption() const;
    QFont captionEmphasis() const;
    QFont micro() const;
    QFont metric() const;
    QFont metricEmphasis() const;
    QFont eyebrow() const;
    QFont brandName() const;
    QFont brandTagline() const;
    QFont cardHeading() const;

    QString symbolFamily() const;
    // "qrc:/Oriskel-logo.png", or empty when the logo cannot be read (the fallback tile shows).
    QString logoSource() const;

    // The glyph of a named symbol.
    Q_INVOKABLE QString glyph(const QString &symbol) const;
    // A colour at a fraction of its opacity ("aqua at 12 %"). QML passes the colour property
    // itself (`Theme.alpha(Theme.aqua, 0.12)`) so the binding follows appearance changes.
    Q_INVOKABLE QColor alpha(const QColor &colour, double opacity) const;

signals:
    void appearanceChanged();

private:
    AppSettings *m_settings;
    SystemAppearance *m_appearance;
};

} // namespace pelumbra::ui
