/*
 * Holds one converter panel's input, result, status message and copied flag for QML. The input is
 * edited through setInput, while convertLink, clear and copy all go through setResult. setResult
 * emits resultChanged only on a real change, and that signal also refreshes the texts because the
 * copy label and symbol follow copied. A language change refreshes the translated texts too.
 */
#include "ui/converter/linkconverterview.h"

#include "converter/linkconverter.h"
#include "platform/language.h"
#include "ui/app/appsettings.h"
#include "ui/app/clipboard.h"
#include "ui/theme/typography.h"

namespace pelumbra::ui {

LinkConverterView::LinkConverterView(QObject *parent) : QObject(parent)
{
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &LinkConverterView::textsChanged);
    // The copy label follows `copied`.
    connect(this, &LinkConverterView::resultChanged, this, &LinkConverterView::textsChanged);
}

void LinkConverterView::setInput(const QString &input)
{
    // Writing back the same text, as a bound field may, emits nothing.
    if (input == m_input)
        return;
    // Editing leaves the shown result and message as they are until the next conversion.
    m_input = input;
    emit inputChanged();
}

bool LinkConverterView::convertEnabled() const
{
    // Input of "   " disables Convert and " x " enables it. The untrimmed input is what gets
    // converted.
    return !m_input.trimmed().isEmpty();
}

void LinkConverterView::setResult(const QString &output, const QString &message, bool copied)
{
    // One signal covers all three values, and it is not emitted when none of them changed.
    if (output == m_output && message == m_statusMessage && copied == m_copied)
        return;
    m_output = output;
    m_statusMessage = message;
    m_copied = copied;
    emit resultChanged();
}

void LinkConverterView::convertLink()
{
    // Blank input leaves the previous result and message in place.
    if (!convertEnabled())
        return;
    const converter::ConversionResult result = converter::convertLink(m_input);
    // Each new conversion resets copied, so the button reads "Copy Result" again.
    setResult(result.output, result.statusMessage, false);
}

void LinkConverterView::clear()
{
    setInput(QString());
    setResult(QString(), QString(), false);
}

void LinkConverterView::copy()
{
    // There is nothing to copy before a successful conversion.
    if (m_output.isEmpty())
        return;
    clipboard().setText(m_output);
    // The output and message are kept and only copied turns true. A second copy while copied
    // changes nothing, so no signal is emitted.
    setResult(m_output, m_statusMessage, true);
}

QString LinkConverterView::heading() const
{
    return translate("LinkConverterView", "Paste a link");
}

QString LinkConverterView::convertTitle() const
{
    return translate("LinkConverterView", "Convert Link");
}

QString LinkConverterView::clearTitle() const
{
    return translate("LinkConverterView", "Clear");
}

QString LinkConverterView::resultTitle() const
{
    return translate("LinkConverterView", "Result");
}

QString LinkConverterView::copyTitle() const
{
    // The label here and the symbol below change together, both through the textsChanged that
    // resultChanged triggers.
    return m_copied ? translate("LinkConverterView", "Copied") : translate("LinkConverterView", "Copy Result");
}

QString LinkConverterView::copySymbol() const
{
    return m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

QString LinkConverterView::infoText() const
{
    return translate("LinkConverterView", "Supports ed2k file links ↔ eD2k magnets, plus BTIH normalization for "
                                          "BitTorrent magnets.");
}

QString LinkConverterView::infoDetail() const
{
    return translate("LinkConverterView", "eD2k and BitTorrent are different networks, so changing a link prefix "
                                          "cannot convert between them. Turning a BT magnet into a .torrent file "
                                          "requires fetching torrent metadata.");
}

QFont LinkConverterView::monospaceFont() const
{
    return systemFont(12, QFont::Normal, true);
}

} // namespace pelumbra::ui
