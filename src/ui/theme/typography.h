#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace pelumbra::ui {

// The thirteen fonts of the interface, by name ("brand", "pageTitle", ... "eyebrow"). Sizes are
// pixel sizes, so they do not follow the desktop's text scaling. Unknown names give the body font.
namespace OriskelTypography {
QStringList names();
QFont font(const QString &name);
} // namespace OriskelTypography

// The system font at a size and weight, monospaced when asked (for the few texts that are not
// one of the thirteen).
QFont systemFont(int pixelSize, QFont::Weight weight, bool monospaced = false);

} // namespace pelumbra::ui
