/*
 * Turns what the add panel holds into calls of the manager's add. splitLinkLines decides whether
 * the text is one candidate or a list of links, siteFromFields checks the request fields, and
 * addFromField runs them in that order, reporting each refusal through the manager's shared alert
 * and returning the text the field should keep. droppedLink picks one link from a drop using the
 * same link pattern.
 */
#include "ui/downloads/linkentry.h"

#include "engine/checksum.h"
#include "engine/headeroption.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"
#include "ui/app/clipboard.h"
#include "ui/downloads/alertstate.h"

#include <QRegularExpression>

namespace pelumbra::ui {

QString pasteHint()
{
    return translate("AddPanelModel", "Paste an HTTP/HTTPS, magnet, or ed2k link, or add a .torrent file. "
                                      "You can also copy a link first and choose “Paste & Download.”");
}

namespace {
// A link with its scheme and no blanks ("https://...", "magnet:?...", "ed2k://|file|...|/").
const QRegularExpression &linkPattern()
{
    // A letter, then letters, digits, '+', '.' or '-', a colon and at least one non-blank; the
    // function-local static is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:\\S+$"));
    return pattern;
}
} // namespace

LinkLines splitLinkLines(const QString &text)
{
    QStringList lines;
    // Runs of CR and LF split the text, so "\r\n" and blank lines make no extra entries; each kept
    // line is trimmed.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    LinkLines result;
    // Zero or one line skips the pattern check: a single candidate goes to the manager as it is.
    if (lines.size() <= 1) {
        result.links = lines;
        return result;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!linkPattern().match(lines.at(i)).hasMatch()) {
            result.refusal = translate("AddPanelModel", "Put one link on each line. Line %1 is not a link: %2")
                                 .arg(i + 1)
                                 .arg(lines.at(i));
            return result;
        }
    }
    result.links = lines;
    return result;
}

std::variant<SiteRequest, QString> siteFromFields(const RequestFields &fields)
{
    SiteRequest site;
    site.referrer = fields.referrer.trimmed();
    site.userAgent = fields.userAgent.trimmed();
    // The trimmed referrer and user agent are checked before the headers are parsed, so the first
    // failing field is the one reported.
    if (!isHeaderValue(site.referrer))
        return translate("LinkEntry", "The referrer must be text on one line.");
    if (!isHeaderValue(site.userAgent))
        return translate("LinkEntry", "The user agent must be text on one line.");
    auto headers = parseHeaderLines(fields.headers);
    if (const QString *why = std::get_if<QString>(&headers))
        return *why;
    site.headers = std::get<QList<QPair<QString, QString>>>(std::move(headers));
    return site;
}

QString addFromField(DownloadManager &manager, const QString &fieldText, const Clipboard &clipboard,
                     const QString &checksum, const RequestFields &request)
{
    QString text = fieldText.trimmed();
    QString shown = fieldText;
    // A blank field falls back to the clipboard; both blank reports the paste hint and returns the
    // field untouched.
    if (text.isEmpty()) {
        text = clipboard.text().trimmed();
        if (text.isEmpty()) {
            AlertState::of(&manager)->reportError(pasteHint());
            return fieldText;
        }
        // The field shows what was taken from the clipboard.
        shown = text;
    }
    AlertState *alert = AlertState::of(&manager);
    const LinkLines lines = splitLinkLines(text);
    if (!lines.refusal.isEmpty()) {
        alert->reportError(lines.refusal);
        return shown;
    }
    const auto site = siteFromFields(request);
    if (const QString *why = std::get_if<QString>(&site)) {
        alert->reportError(*why);
        return shown;
    }
    TransferChoices choices;
    if (!checksum.trimmed().isEmpty()) {
        const auto parsed = ExpectedChecksum::parse(checksum);
        if (const QString *why = std::get_if<QString>(&parsed)) {
            alert->reportError(*why);
            return shown;
        }
        // Checked after parsing, so a malformed checksum is reported before a count mismatch.
        if (lines.links.size() != 1) {
            alert->reportError(translate("LinkEntry", "A checksum belongs to one file: add its link alone."));
            return shown;
        }
        choices.checksum = std::get<ExpectedChecksum>(parsed).toString();
    }
    if (lines.links.size() == 1) {
        manager.add(lines.links.constFirst(), choices, std::get<SiteRequest>(site));
        // Success is read off the shared alert after add: an error left there keeps the text in
        // the field.
        return alert->lastError().isEmpty() ? QString() : shown;
    }
    // Several links: each on its own; the refused ones stay in the field with their reasons.
    QStringList refused;
    QStringList reasons;
    for (const QString &link : lines.links) {
        // Later links get no checksum choice; the request fields still go with each one.
        manager.add(link, {}, std::get<SiteRequest>(site));
        if (alert->lastError().isEmpty())
            continue;
        refused << link;
        reasons << alert->lastError();
        // Each error is cleared once collected, so the next link's check starts from an empty
        // alert; all reasons are reported together at the end.
        alert->clear();
    }
    if (refused.isEmpty())
        return QString();
    alert->reportError(reasons.join(QLatin1Char('\n')));
    return refused.join(QLatin1Char('\n'));
}

std::optional<QString> droppedLink(const QList<QUrl> &urls, const QString &text)
{
    if (!urls.isEmpty()) {
        const QUrl &first = urls.first();
        // Only the first URL counts; an invalid, empty or relative one refuses the whole drop, and
        // the dragged text is then not consulted.
        if (!first.isValid() || first.isEmpty() || first.isRelative())
            return std::nullopt;
        return first.toString(QUrl::FullyEncoded);
    }
    // Dragged text: only its first line, and only when it reads as a link.
    const QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!linkPattern().match(line).hasMatch())
        return std::nullopt;
    return line;
}

} // namespace pelumbra::ui
