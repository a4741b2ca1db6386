/*
 * Helpers for the add-link field and for drag-and-drop. addFromField submits the field's text, or
 * the clipboard's when the field is blank, and returns what the field should show next.
 * droppedLink picks a single link from dropped URLs or dropped text.
 */
#include "ui/linkentry.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"
#include "ui/alertstate.h"
#include "ui/clipboard.h"

#include <QRegularExpression>

namespace pelumbra::ui {

QString pasteHint()
{
    return translate("AddPanelModel", "Paste an HTTP/HTTPS, magnet, or ed2k link, or add a .torrent file. "
                                 "You can also copy a link first and choose “Paste & Download.”");
}

QString addFromField(DownloadManager &manager, const QString &fieldText, const Clipboard &clipboard)
{
    // The trimmed field text is used; the clipboard is read only when the field is blank.
    QString text = fieldText.trimmed();
    QString shown = fieldText;
    if (text.isEmpty()) {
        text = clipboard.text().trimmed();
        if (text.isEmpty()) {
            // With nothing to add, the hint is shown as an error and the field stays as it was.
            AlertState::of(&manager)->reportError(pasteHint());
            return fieldText;
        }
        // The field shows what was taken from the clipboard.
        shown = text;
    }
    manager.add(text);
    // If the add left no error, the field is cleared. Otherwise it keeps the submitted text so it
    // can be corrected; that is the clipboard text when it came from there.
    return AlertState::of(&manager)->lastError().isEmpty() ? QString() : shown;
}

std::optional<QString> droppedLink(const QList<QUrl> &urls, const QString &text)
{
    // Only the first URL counts. An invalid, empty or relative one yields nothing, even if valid
    // URLs follow it.
    if (!urls.isEmpty()) {
        const QUrl &first = urls.first();
        if (!first.isValid() || first.isEmpty() || first.isRelative())
            return std::nullopt;
        return first.toString(QUrl::FullyEncoded);
    }
    // Dragged text: only its first line, and only when it reads as a link.
    static const QRegularExpression kLinkStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:\\S+$"));
    const QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    // The line must be a scheme (a letter, then letters, digits, "+", "." or "-"), a colon, and
    // then no whitespace at all.
    if (!kLinkStart.match(line).hasMatch())
        return std::nullopt;
    return line;
}

} // namespace pelumbra::ui
