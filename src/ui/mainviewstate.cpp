/*
 * Backs one main window's QML. It holds the chosen filter, section, selection and field text, and
 * owns a list model and a filter model built over the current manager. Every change ends in
 * viewChanged, which also bumps the revision counter. The derived texts are recomputed from the
 * manager on each read, not cached. Bulk and row commands first emit commandIssued and then call
 * the manager. Until setManager runs, visibleModel is null and every manager-based getter falls
 * back to an empty or zero value.
 */
#include "ui/mainviewstate.h"

#include "platform/language.h"
#include "ui/alertstate.h"
#include "ui/appsettings.h"
#include "ui/clipboard.h"
#include "ui/formatting.h"
#include "ui/linkentry.h"
#include "ui/listfilter.h"
#include "ui/selection.h"
#include "ui/transferfiltermodel.h"
#include "ui/transferlistmodel.h"

namespace pelumbra::ui {

namespace {
const QString kConverterSection = QStringLiteral("converter");

// Unparseable text yields the null QUuid, which is treated as no id, so callers silently ignore
// malformed ids from QML.
std::optional<QUuid> parseId(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

// Keeps the input order and yields one text per id.
QStringList texts(const QList<QUuid> &ids)
{
    QStringList result;
    for (const QUuid &id : ids)
        result << uuidText(id);
    return result;
}
} // namespace

MainViewState::MainViewState(QObject *parent) : QObject(parent), m_selectedFilter(kFilterAll)
{
    // This connection is made first and is direct, so the revision increments before any later
    // receiver of the same emission runs.
    connect(this, &MainViewState::viewChanged, this, [this] { ++m_revision; }, Qt::DirectConnection);
    // A language switch re-emits viewChanged so every translated getter is read again.
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &MainViewState::viewChanged);
}

MainViewState::~MainViewState() = default;

void MainViewState::setManager(DownloadManager *manager)
{
    // Reassigning the same manager keeps the existing models and connections.
    if (manager == m_manager)
        return;
    if (m_manager) {
        // Drops every connection from the old manager and its AlertState, so their signals no
        // longer reach this window.
        disconnect(m_manager, nullptr, this, nullptr);
        disconnect(AlertState::of(m_manager), nullptr, this, nullptr);
    }
    // Both models are rebuilt, even when the new manager is null. The filter model is deleted
    // first because it is built over the list model.
    delete m_visible;
    delete m_list;
    m_manager = manager;
    m_list = new TransferListModel(manager, this);
    m_visible = new TransferFilterModel(m_list, this);
    // The new filter model receives the current filter and selection, so a manager switch keeps
    // what the window showed.
    m_visible->setFilterKey(m_selectedFilter);
    m_visible->setSelection(m_selected);
    if (m_manager) {
        for (auto signal : {&DownloadManager::itemsChanged, &DownloadManager::minimumSegmentSizeMBChanged})
            connect(m_manager, signal, this, &MainViewState::viewChanged);
        connect(AlertState::of(m_manager), &AlertState::changed, this, &MainViewState::viewChanged);
    }
    emit managerChanged();
    emit viewChanged();
}

QStringList MainViewState::filterKeys() const
{
    return ui::filterKeys();
}

QObject *MainViewState::visibleModel() const
{
    return m_visible;
}

QStringList MainViewState::selectedIDs() const
{
    // QSet iteration order is unspecified. Sorting gives QML a stable order, for example after
    // toggling the same ids in a different order.
    QList<QUuid> ids = m_selected.values();
    std::sort(ids.begin(), ids.end());
    return texts(ids);
}

QList<QUuid> MainViewState::visibleIDs() const
{
    // Without a manager the list is empty, so counts read zero and hasVisibleItems reads false.
    return m_manager ? ui::visibleIDs(m_manager->items(), m_selectedFilter) : QList<QUuid>();
}

bool MainViewState::hasVisibleItems() const
{
    return !visibleIDs().isEmpty();
}

QString MainViewState::pageTitle() const
{
    return m_selectedSection == kConverterSection ? translate("MainWindow", "Link Converter")
                                                  : translate("MainWindow", "Downloads");
}

QString MainViewState::pageSubtitle() const
{
    return m_selectedSection == kConverterSection
               ? translate("MainWindow", "Recognize and convert common download links")
               : translate("MainWindow", "Direct links · Multi-connection · Local queue");
}

QString MainViewState::listTitle() const
{
    return ui::listTitle(m_selectedFilter);
}

QString MainViewState::itemCountText() const
{
    // Counts the rows the filter lists, which is not the sidebar's running count for In Progress.
    return ui::itemCountText(int(visibleIDs().size()));
}

QString MainViewState::selectToggleTitle() const
{
    return ui::selectToggleTitle(m_selected, visibleIDs());
}

int MainViewState::actionCount() const
{
    // Recomputed on every read from the selection and the ids visible right now.
    return int(actionTargets(m_selected, visibleIDs()).size());
}

QString MainViewState::actionsTitle() const
{
    return ui::actionsTitle(actionCount());
}

QString MainViewState::speedText() const
{
    return formatRate(m_manager ? m_manager->totalSpeed() : 0);
}

QString MainViewState::segmentationText() const
{
    // Falls back to 1 when no manager is set.
    const int megabytes = m_manager ? m_manager->minimumSegmentSizeMB() : 1;
    return translate("MainWindow", "Files at least %1 MB are split when the server supports byte ranges; "
                                   "each connection shows its own progress.")
        .arg(megabytes);
}

bool MainViewState::alertPresented() const
{
    // Without a manager no alert is presented, and the title and message below read empty.
    return m_manager && ui::alertPresented(AlertState::of(m_manager)->lastError(), AlertState::of(m_manager)->lastInfo());
}

QString MainViewState::alertTitle() const
{
    return m_manager ? ui::alertTitle(AlertState::of(m_manager)->lastError(), AlertState::of(m_manager)->lastInfo()) : QString();
}

QString MainViewState::alertMessage() const
{
    return m_manager ? ui::alertMessage(AlertState::of(m_manager)->lastError(), AlertState::of(m_manager)->lastInfo()) : QString();
}

QString MainViewState::filterTitle(const QString &key) const
{
    return localizedFilterTitle(key);
}

QString MainViewState::filterSymbol(const QString &key) const
{
    return ui::filterSymbol(key);
}

int MainViewState::filterCount(const QString &key) const
{
    return m_manager ? sidebarCount(key, m_manager->items()) : 0;
}

bool MainViewState::filterSelected(const QString &key) const
{
    // While the converter shows, no filter button reads as selected, although m_selectedFilter
    // keeps its value.
    return m_selectedSection != kConverterSection && m_selectedFilter == key;
}

void MainViewState::showFilter(const QString &key)
{
    // A filter button always returns to the downloads section.
    m_selectedSection = QStringLiteral("downloads");
    m_selectedFilter = key;
    // m_visible is null before the first setManager, so only the stored key changes then.
    if (m_visible)
        m_visible->setFilterKey(key);
    emit viewChanged();
}

void MainViewState::showConverter()
{
    m_selectedSection = kConverterSection;
    emit viewChanged();
}

void MainViewState::setSelection(const QSet<QUuid> &selection)
{
    // Every selection change passes through here, so the filter model and viewChanged stay in step
    // with m_selected.
    m_selected = selection;
    if (m_visible)
        m_visible->setSelection(m_selected);
    emit viewChanged();
}

void MainViewState::toggleSelection(const QString &id)
{
    const auto uuid = parseId(id);
    if (!uuid)
        return;
    QSet<QUuid> selection = m_selected;
    // QSet::remove returns false when the id was absent, so one call either removes or inserts it.
    if (!selection.remove(*uuid))
        selection.insert(*uuid);
    setSelection(selection);
}

void MainViewState::toggleSelectAll()
{
    setSelection(toggledSelectAll(m_selected, visibleIDs()));
}

void MainViewState::cancelSelected()
{
    // Nothing is emitted and nothing changes when there are no targets or no manager.
    const QList<QUuid> targets = actionTargets(m_selected, visibleIDs());
    if (targets.isEmpty() || !m_manager)
        return;
    // commandIssued goes out before the manager acts on the ids.
    emit commandIssued(QStringLiteral("cancel"), texts(targets));
    m_manager->cancelDownloads(targets);
    QSet<QUuid> selection = m_selected;
    // Only the ids acted on leave the selection; any other selected id stays selected.
    for (const QUuid &id : targets)
        selection.remove(id);
    setSelection(selection);
}

void MainViewState::removeSelected()
{
    const QList<QUuid> targets = actionTargets(m_selected, visibleIDs());
    if (targets.isEmpty() || !m_manager)
        return;
    emit commandIssued(QStringLiteral("remove"), texts(targets));
    m_manager->remove(targets);
    // Same selection pruning as cancelSelected, after the manager has removed the transfers.
    QSet<QUuid> selection = m_selected;
    for (const QUuid &id : targets)
        selection.remove(id);
    setSelection(selection);
}

void MainViewState::rowCommand(const QString &id, const QString &command)
{
    const auto uuid = parseId(id);
    if (!uuid || !m_manager)
        return;
    // Emitted for any command text that names a valid id, including text that matches none of the
    // branches below and so does nothing.
    emit commandIssued(command, {uuidText(*uuid)});
    // Row commands never touch the window's selection.
    if (command == QLatin1String("pause"))
        m_manager->pause(*uuid);
    else if (command == QLatin1String("resume") || command == QLatin1String("retry"))
        m_manager->resume(*uuid);
    else if (command == QLatin1String("cancel"))
        m_manager->cancelDownloads({*uuid});
    else if (command == QLatin1String("remove"))
        m_manager->remove({*uuid});
    else if (command == QLatin1String("reveal"))
        m_manager->revealInFolder(*uuid);
}

void MainViewState::dismissAlert()
{
    // Clears only while an alert is shown, so a repeated dismissal changes nothing.
    if (m_manager && alertPresented())
        AlertState::of(m_manager)->clear();
}

void MainViewState::addURL()
{
    if (!m_manager)
        return;
    // The field's text, else the clipboard's; the field keeps what the user can correct.
    const QString after = addFromField(*m_manager, m_urlText, clipboard());
    // urlTextChanged fires only when the field's text actually changed, for example from "" to the
    // pasted clipboard link.
    if (after != m_urlText) {
        m_urlText = after;
        emit urlTextChanged();
    }
}

} // namespace pelumbra::ui
