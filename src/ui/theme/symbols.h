#pragma once

#include <QString>
#include <QStringList>

namespace pelumbra::ui {

// Symbols are drawn with the Material Icons font; this is the one table from the names the
// views use ("pause.fill", "gearshape", ...) to its glyphs.
inline constexpr const char *kSymbolFontFamily = "Material Icons";

// The glyph (one character) for a symbol name; empty for a name the table lacks.
QString symbolGlyph(const QString &name);
// The Material Icons name of the glyph, e.g. "pause" (for diagnostics and tests).
QString symbolIconName(const QString &name);
QStringList symbolNames();

} // namespace pelumbra::ui
