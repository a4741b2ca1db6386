#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

class Clipboard;

// The message shown when neither the text field nor the clipboard holds anything to add.
QString pasteHint();

// The add panel's primary action. The field's text, trimmed of blanks and line breaks, goes to
// `add`; when nothing is left, the clipboard's trimmed text does, and the field shows it. With
// both empty the manager reports the paste hint and nothing is added. Returns what the field
// holds afterwards: empty after an add the manager accepted, otherwise the text the user can
// correct (or the untouched blanks when nothing was added).
QString addFromField(DownloadManager &manager, const QString &fieldText, const Clipboard &clipboard);

// What a drop hands to `add`: the first dropped URL written out in full (a dropped file as its
// file:// URL), or, for a drop of plain text only, its first line when that is a link with a
// scheme. None when the drop carries nothing usable; the rest of a drop is ignored.
std::optional<QString> droppedLink(const QList<QUrl> &urls, const QString &text);

} // namespace pelumbra::ui
