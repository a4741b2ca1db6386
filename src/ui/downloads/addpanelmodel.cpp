/*
 * Supplies the add panel's texts and handles links dropped onto it, for one MainViewState. The
 * model reads the view's urlText and manager, and setView rewires it to that view's signals. As a
 * result the button's title and symbol and the active-file count refresh when the field or the
 * manager changes, and a language change refreshes the texts as well. Drops become additions to
 * the manager, or an error reported through the manager's AlertState.
 */
#include "ui/downloads/addpanelmodel.h"

#include "ui/downloads/alertstate.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"
#include "ui/app/appsettings.h"
#include "ui/app/countedtext.h"
#include "ui/downloads/linkentry.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/mainviewstate.h"

#include <QVariant>

namespace pelumbra::ui {

AddPanelModel::AddPanelModel(QObject *parent) : QObject(parent)
{
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &AddPanelModel::textsChanged);
}

void AddPanelModel::setView(MainViewState *view)
{
    // The old view's connections are dropped first, so its signals no longer reach this model
    // after a switch.
    if (view == m_view)
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_view = view;
    if (m_view) {
        // The field's text and the manager's running transfers change the texts; the
        // view's own change signal covers a new manager and the manager's list.
        m_connections << connect(m_view, &MainViewState::urlTextChanged, this, &AddPanelModel::textsChanged)
                      << connect(m_view, &MainViewState::viewChanged, this, &AddPanelModel::textsChanged);
    }
    // Both signals are emitted even for a null view, so QML re-reads texts that now show the blank
    // state.
    emit viewChanged();
    emit textsChanged();
}

bool AddPanelModel::fieldIsBlank() const
{
    // No view counts as blank, and so does a urlText of only spaces.
    return !m_view || m_view->property("urlText").toString().trimmed().isEmpty();
}

QString AddPanelModel::placeholder() const
{
    return translate("AddPanelModel", "Paste HTTP/HTTPS, magnet, ed2k, or .torrent");
}

QString AddPanelModel::primaryTitle() const
{
    // A blank field offers to paste from the clipboard, and a filled one offers to add what was
    // typed.
    return fieldIsBlank() ? translate("AddPanelModel", "Paste & Download") : translate("AddPanelModel", "Add Download");
}

QString AddPanelModel::primarySymbol() const
{
    return fieldIsBlank() ? QStringLiteral("doc.on.clipboard") : QStringLiteral("plus");
}

QString AddPanelModel::hintText() const
{
    return translate("AddPanelModel", "Pelumbra downloads HTTP/HTTPS links. Magnet, ed2k, and .torrent links "
                                      "are handed to a compatible client.");
}

QString AddPanelModel::activeFilesText() const
{
    const DownloadManager *manager = m_view ? m_view->manager() : nullptr;
    // Without a view or a manager there is no count to show.
    if (!manager)
        return {};
    // A run leaves the manager's table a moment after its record finished: a finished record
    // no longer counts, so the text goes with the last transfer.
    const int running = std::min(manager->runningTaskCount(), sidebarCount(ListFilter::InProgress, manager->items()));
    if (running <= 0)
        return {};
    return countedText(running, "AddPanelModel", "%n active file",
                       QT_TRANSLATE_N_NOOP("AddPanelModel", "%n active files"));
}

QString AddPanelModel::moreOptionsTitle() const
{
    return translate("AddPanelModel", "More Options");
}

QString AddPanelModel::checksumLabel() const
{
    return translate("AddPanelModel", "Checksum");
}

QString AddPanelModel::checksumPlaceholder() const
{
    return translate("AddPanelModel", "Optional: sha-256=…, sha-1=…, sha-512=… or md5=…");
}

QString AddPanelModel::referrerLabel() const
{
    return translate("AddPanelModel", "Referrer");
}

QString AddPanelModel::referrerPlaceholder() const
{
    return translate("AddPanelModel", "Optional: the page the link comes from");
}

QString AddPanelModel::userAgentLabel() const
{
    return translate("AddPanelModel", "User Agent");
}

QString AddPanelModel::userAgentPlaceholder() const
{
    return translate("AddPanelModel", "Optional: sent instead of Pelumbra's");
}

QString AddPanelModel::headersLabel() const
{
    return translate("AddPanelModel", "Headers");
}

QString AddPanelModel::headersPlaceholder() const
{
    return translate("AddPanelModel", "Optional: Name: value, one a line (Cookie: … for a login)");
}

QStringList AddPanelModel::dropFormats() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

bool AddPanelModel::drop(const QList<QUrl> &urls, const QString &text)
{
    // The drop highlight ends first, whether or not the drop is taken.
    setDropTargeted(false);
    DownloadManager *manager = m_view ? m_view->manager() : nullptr;
    // Dropped text of several lines: each line's link, or a refusal that says which line is not one.
    const LinkLines lines = urls.isEmpty() ? splitLinkLines(text) : LinkLines{};
    // This path is taken for several links or any refusal. A single clean line falls through to
    // droppedLink like a single link does. Without a manager this branch is skipped entirely.
    if (manager && (lines.links.size() > 1 || !lines.refusal.isEmpty())) {
        if (!lines.refusal.isEmpty()) {
            // On a refusal nothing is added, even the good lines, but the drop still counts as
            // handled.
            AlertState::of(manager)->reportError(lines.refusal);
            return true;
        }
        // Links are added in dropped order, and duplicates are passed to the manager as they are.
        for (const QString &link : lines.links)
            manager->add(link);
        return true;
    }
    const std::optional<QString> link = droppedLink(urls, text);
    // Returning false lets the drop be refused when nothing can be added.
    if (!manager || !link)
        return false;
    manager->add(*link);
    return true;
}

void AddPanelModel::setDropTargeted(bool targeted)
{
    // The highlight lives on the view as its dropTargeted property. Without a view nothing
    // happens.
    if (m_view)
        m_view->setProperty("dropTargeted", targeted);
}

} // namespace pelumbra::ui
