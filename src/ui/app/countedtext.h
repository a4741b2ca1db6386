#pragma once

#include <QString>

namespace pelumbra::ui {

// A text with a number in it, in the interface language, with the plural rule of that
// language: English takes `singular` for exactly one and the plural otherwise; Chinese has
// one form. Write the plural with Qt's marker so the translation tools collect it as a
// plural entry: `countedText(n, "Context", "%n item", QT_TRANSLATE_N_NOOP("Context", "%n items"))`.
QString countedText(int n, const char *context, const char *singular, const char *plural);

} // namespace pelumbra::ui
