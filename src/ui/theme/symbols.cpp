/*
 * A fixed table links each symbol name to a Material Icons ligature name and a code point, and
 * every lookup scans it linearly by exact name. symbolGlyph returns the code point as a
 * one-character string, symbolIconName returns the ligature name, and both return an empty string
 * for an unknown name. symbolNames lists every name in table order.
 */
#include "ui/theme/symbols.h"

namespace pelumbra::ui {

namespace {

// One table row: the name callers use, the icon font's ligature name and the glyph's code point.
struct Symbol
{
    const char *name;
    const char *iconName; // the Material Icons ligature name
    char32_t codePoint;
};

// Names are looked up by first match, so a repeated name would never be found past its first row.
constexpr Symbol kSymbols[] = {
    // Sidebar, top bar and list header.
    {"tray.full.fill", "all_inbox", 0xe97f},
    {"arrow.down.circle.fill", "downloading", 0xf001},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"arrow.down.to.line.compact", "vertical_align_bottom", 0xe258},
    {"arrow.left.arrow.right", "swap_horiz", 0xe8d4},
    {"speedometer", "speed", 0xe9e4},
    {"gearshape", "settings", 0xe8b8},
    {"ellipsis.circle", "more_horiz", 0xe5d3},
    {"xmark.circle", "highlight_off", 0xe888},
    {"minus.circle", "remove_circle_outline", 0xe15d},
    // Add panel and empty state.
    {"link", "link", 0xe157},
    {"doc.on.clipboard", "content_paste", 0xe14f},
    {"plus", "add", 0xe145},
    {"info.circle", "info_outline", 0xe88f},
    {"arrow.down.doc", "file_download", 0xe2c4},
    // Rows.
    {"hourglass", "hourglass_empty", 0xe88b},
    {"pause.circle.fill", "pause_circle_filled", 0xe035},
    {"exclamationmark.arrow.circlepath", "sync_problem", 0xe629},
    {"circle", "radio_button_unchecked", 0xe836},
    {"arrow.up.right.square", "open_in_new", 0xe89e},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"pause.fill", "pause", 0xe034},
    {"play.fill", "play_arrow", 0xe037},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"xmark", "close", 0xe5cd},
    {"doc", "insert_drive_file", 0xe24d},
    {"folder", "folder_open", 0xe2c8},
    // Converter and settings.
    {"doc.on.doc", "content_copy", 0xe14d},
    {"checkmark", "check", 0xe5ca},
    {"square.split.2x2", "grid_view", 0xe9b0},
    {"pause.circle", "pause_circle_outline", 0xe036},
    {"lock.shield", "verified_user", 0xe8e8},
};

const Symbol *find(const QString &name)
{
    for (const Symbol &symbol : kSymbols) {
        // An exact, case-sensitive comparison; the first matching row wins.
        if (name == QLatin1String(symbol.name))
            return &symbol;
    }
    return nullptr;
}

} // namespace

QString symbolGlyph(const QString &name)
{
    const Symbol *symbol = find(name);
    if (!symbol)
        return {};
    // fromUcs4 takes a pointer and a count, so the code point is copied into a local and passed
    // with a count of 1.
    const char32_t codePoint = symbol->codePoint;
    return QString::fromUcs4(&codePoint, 1);
}

QString symbolIconName(const QString &name)
{
    const Symbol *symbol = find(name);
    // An unknown name gives an empty string instead of a ligature name.
    return symbol ? QString::fromLatin1(symbol->iconName) : QString();
}

QStringList symbolNames()
{
    QStringList names;
    // Every row is listed, including rows whose names may not be used anywhere.
    for (const Symbol &symbol : kSymbols)
        names << QString::fromLatin1(symbol.name);
    return names;
}

} // namespace pelumbra::ui
