/*
 * Builds the interface's fonts from the system's general or fixed font. Each font is found by name
 * in one table that gives its pixel size, weight and whether it is monospaced.
 */
#include "ui/theme/typography.h"

#include <QFontDatabase>

namespace pelumbra::ui {

QFont systemFont(int pixelSize, QFont::Weight weight, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Only the monospaced path sets a style hint; the general font keeps its own.
    if (monospaced)
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

namespace OriskelTypography {

namespace {
struct Entry
{
    const char *name;
    int size;
    QFont::Weight weight;
    bool monospaced;
};

// The order here is the order in which names() returns the entries.
constexpr Entry kFonts[] = {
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
} // namespace

QStringList names()
{
    QStringList result;
    for (const Entry &entry : kFonts)
        result << QString::fromLatin1(entry.name);
    return result;
}

QFont font(const QString &name)
{
    for (const Entry &entry : kFonts) {
        // Matching is exact and case-sensitive, so "Body" is not found and also falls back to the
        // body font.
        if (name == QLatin1String(entry.name))
            return systemFont(entry.size, entry.weight, entry.monospaced);
    }
    // Falls back by recursing once with "body", which must stay in the table or the lookup never
    // ends.
    return font(QStringLiteral("body"));
}

} // namespace OriskelTypography

} // namespace pelumbra::ui
