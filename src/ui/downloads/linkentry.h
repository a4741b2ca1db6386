#pragma once

#include "model/downloaditem.h"
#include "model/transferchoices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

class Clipboard;

// The message shown when neither the text field nor the clipboard holds anything to add.
QString pasteHint();

// A text given to the add panel, taken apart into the links to add, one call of `add` each.
// One line (or a text without line breaks) is one candidate, whatever it holds: the manager
// decides about it. Several lines must each hold one link (blank lines are skipped);
// otherwise nothing is added and `refusal` says which line is not a link.
struct LinkLines
{
    QStringList links;
    QString refusal;
};
LinkLines splitLinkLines(const QString &text);

// The add panel's primary action. The field's text, trimmed of blanks and line breaks, goes to
// `add`; when nothing is left, the clipboard's trimmed text does, and the field shows it. With
// both empty the manager reports the paste hint and nothing is added. A text of several lines
// adds each link on its own (see splitLinkLines). Returns what the field holds afterwards:
// empty after adds the manager accepted, otherwise the text the user can correct (the links
// it refused, one per line, or the untouched blanks when nothing was added). `checksum`, when not
// blank, is the digest of the one file the field names ("sha-256=HEX"); a wrong one, or one
// given with several links, is refused and nothing is added. `request` (the referrer, user agent
// and header lines of "More options") goes with every link; a value that could break a request
// is refused and nothing is added.
struct RequestFields
{
    QString referrer;
    QString userAgent;
    QString headers; // "Name: value" lines
};
QString addFromField(DownloadManager &manager, const QString &fieldText, const Clipboard &clipboard,
                     const QString &checksum = QString(), const RequestFields &request = {});

// What the requests of the links carry, from the panel's fields; or why a field cannot be sent.
std::variant<SiteRequest, QString> siteFromFields(const RequestFields &fields);

// What a drop hands to `add`: the first dropped URL written out in full (a dropped file as its
// file:// URL), or, for a drop of plain text only, its first line when that is a link with a
// scheme. None when the drop carries nothing usable; the rest of a drop is ignored.
std::optional<QString> droppedLink(const QList<QUrl> &urls, const QString &text);

} // namespace pelumbra::ui
