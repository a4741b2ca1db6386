/*
 * Picks the English form by n, or looks up the plural through chineseText, then puts n in place of
 * every %n.
 */
#include "ui/app/countedtext.h"

#include "platform/language.h"

namespace pelumbra::ui {

QString countedText(int n, const char *context, const char *singular, const char *plural)
{
    QString text;
    if (usesEnglishInterface())
        text = QString::fromUtf8(n == 1 ? singular : plural);
    else
        text = chineseText(context, plural);
    return text.replace(QLatin1String("%n"), QString::number(n));
}

} // namespace pelumbra::ui
