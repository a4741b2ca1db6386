/*
 * Per-window state of the main view: the selected section, filter and set of selected ids, the add
 * panel's text fields, a passing notice, and the models built over one manager. setManager
 * rebuilds the list and filter models and wires the manager and its shared alert to viewChanged,
 * the signal most properties notify; item changes are coalesced into at most one viewChanged per
 * 16 ms frame. Cancel and remove go through a removal question that may hold the command in the
 * confirmation state until the user confirms.
 */
#include "ui/downloads/mainviewstate.h"

#include "platform/language.h"
#include "ui/app/appsettings.h"
#include "ui/app/clipboard.h"
#include "ui/downloads/alertstate.h"
#include "ui/downloads/confirmationstate.h"
#include "ui/downloads/formatting.h"
#include "ui/downloads/linkentry.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/removalrequest.h"
#include "ui/downloads/selection.h"
#include "ui/downloads/sidebarfiltermodel.h"
#include "ui/downloads/transferfiltermodel.h"
#include "ui/downloads/transferlistmodel.h"

namespace pelumbra::ui {

namespace {
const QString kConverterSection = QStringLiteral("converter");

std::optional<QUuid> parseId(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    // Unparsable text and the null id both count as no id, so commands given them do nothing.
    if (id.isNull())
        return std::nullopt;
    return id;
}

// The transfers among `ids` whose status is one of `statuses`.
QList<QUuid> withStatus(const DownloadManager *manager, const QList<QUuid> &ids,
                        std::initializer_list<TransferStatus> statuses)
{
    QList<QUuid> result;
    for (const QUuid &id : ids) {
        // Ids the manager no longer knows, and every id when there is no manager, are dropped.
        const std::optional<DownloadItem> record = manager ? manager->item(id) : std::nullopt;
        if (record && std::find(statuses.begin(), statuses.end(), record->status) != statuses.end())
            result << id;
    }
    return result;
}

QStringList texts(const QList<QUuid> &ids)
{
    QStringList result;
    for (const QUuid &id : ids)
        result << uuidText(id);
    return result;
}
} // namespace

MainViewState::MainViewState(QObject *parent) : QObject(parent)
{
    // The sidebar reads its rows through this callback, so counts and the selected mark come from
    // the current manager and filter at refresh time.
    m_filters = new SidebarFilterModel(
        [this] {
            QList<SidebarFilterModel::Entry> entries;
            for (ListFilter filter : allFilters())
                entries << SidebarFilterModel::Entry{filter, localizedFilterTitle(filter), ui::filterSymbol(filter),
                                                     filterCount(filter), filterSelected(filter)};
            return entries;
        },
        this);
    // Every change of what the window shows refreshes the sidebar's rows that changed.
    connect(this, &MainViewState::viewChanged, m_filters, &SidebarFilterModel::refresh);
    // A single-shot 16 ms timer: listChanged starts it only when idle, so a burst of item changes
    // yields one viewChanged about a frame later.
    m_frame.setSingleShot(true);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &MainViewState::flushUpdates);
    m_confirmation = new ConfirmationState(this);
    m_rowInput = new RowInputState(this);
    // A notice disappears 5 s after the latest one was shown.
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(5000);
    connect(&m_noticeTimer, &QTimer::timeout, this, &MainViewState::dismissNotice);
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &MainViewState::viewChanged);
}

MainViewState::~MainViewState() = default;

void MainViewState::setManager(DownloadManager *manager)
{
    if (manager == m_manager)
        return;
    // Drops everything the old manager and its alert send here, announceInfo included, before the
    // new wiring.
    if (m_manager) {
        disconnect(m_manager, nullptr, this, nullptr);
        disconnect(AlertState::of(m_manager), nullptr, this, nullptr);
    }
    // The old models go before new ones are built over the new manager, even a null one; the
    // stored filter and selection are carried over.
    delete m_visible;
    delete m_list;
    m_manager = manager;
    m_rowInput->setManager(manager);
    m_list = new TransferListModel(manager, this);
    m_visible = new TransferFilterModel(m_list, this);
    m_visible->setFilter(m_selectedFilter);
    m_visible->setSelection(m_selected);
    if (m_manager) {
        // Progress changes the list many times a second: the texts follow once per frame.
        connect(m_manager, &DownloadManager::itemsChanged, this, &MainViewState::listChanged);
        connect(m_manager, &DownloadManager::minimumSegmentSizeMBChanged, this, &MainViewState::viewChanged);
        connect(m_manager, &DownloadManager::speedLimitChanged, this, &MainViewState::viewChanged);
        connect(AlertState::of(m_manager), &AlertState::changed, this, &MainViewState::viewChanged);
        connect(AlertState::of(m_manager), &AlertState::changed, this, &MainViewState::announceInfo);
    }
    emit managerChanged();
    emit viewChanged();
}

void MainViewState::listChanged()
{
    // Restarting a running timer would push the flush back on every change; leaving it running
    // caps the delay at one frame.
    if (!m_frame.isActive())
        m_frame.start();
}

void MainViewState::flushUpdates()
{
    // Stopping here lets a direct call also cancel a pending frame.
    m_frame.stop();
    emit viewChanged();
}

QObject *MainViewState::filterModel() const
{
    return m_filters;
}

QObject *MainViewState::visibleModel() const
{
    return m_visible;
}

QStringList MainViewState::selectedIDs() const
{
    QList<QUuid> ids = m_selected.values();
    // Sorted so the exposed list has a stable order; the set's own order is unspecified.
    std::sort(ids.begin(), ids.end());
    return texts(ids);
}

QList<QUuid> MainViewState::visibleIDs() const
{
    // Recomputed from the manager's items on every call; several getters call it, each scanning
    // the list again.
    return m_manager ? ui::visibleIDs(m_manager->items(), m_selectedFilter) : QList<QUuid>();
}

bool MainViewState::hasVisibleItems() const
{
    return !visibleIDs().isEmpty();
}

QString MainViewState::pageTitle() const
{
    // Any section other than the converter reads as the downloads page.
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
    return ui::itemCountText(int(visibleIDs().size()));
}

QString MainViewState::selectToggleTitle() const
{
    return ui::selectToggleTitle(m_selected, visibleIDs());
}

int MainViewState::actionCount() const
{
    return int(actionTargets(m_selected, visibleIDs()).size());
}

QString MainViewState::actionsTitle() const
{
    return ui::actionsTitle(actionCount());
}

QString MainViewState::speedText() const
{
    // Without a manager the rate shown is 0.
    return formatRate(m_manager ? m_manager->totalSpeed() : 0);
}

QString MainViewState::speedLimitText() const
{
    // Empty unless limiting is on; a positive total limit is shown with its value, otherwise only
    // the generic notice.
    if (!m_manager || !m_manager->isSpeedLimited())
        return QString();
    if (m_manager->totalSpeedLimit() > 0)
        return translate("MainWindow", "Limit: %1").arg(formatLimit(m_manager->totalSpeedLimit()));
    return translate("MainWindow", "Speed limits on");
}

QString MainViewState::segmentationText() const
{
    // Without a manager the text says 1 MB.
    const int megabytes = m_manager ? m_manager->minimumSegmentSizeMB() : 1;
    return translate("MainWindow", "Files at least %1 MB are split when the server supports byte ranges; "
                                   "each connection shows its own progress.")
        .arg(megabytes);
}

// Only a refusal stops the user with a dialog; a hand-off that worked is a passing notice.
bool MainViewState::alertPresented() const
{
    // The info is passed as empty so only the error decides; infos are handled by announceInfo.
    return m_manager && ui::alertPresented(AlertState::of(m_manager)->lastError(), QString());
}

QString MainViewState::alertTitle() const
{
    return m_manager ? ui::alertTitle(AlertState::of(m_manager)->lastError(), AlertState::of(m_manager)->lastInfo()) : QString();
}

QString MainViewState::alertMessage() const
{
    return m_manager ? ui::alertMessage(AlertState::of(m_manager)->lastError(), AlertState::of(m_manager)->lastInfo()) : QString();
}

int MainViewState::filterCount(ListFilter filter) const
{
    return m_manager ? sidebarCount(filter, m_manager->items()) : 0;
}

bool MainViewState::filterSelected(ListFilter filter) const
{
    // No filter is marked selected while the converter page shows.
    return m_selectedSection != kConverterSection && m_selectedFilter == filter;
}

void MainViewState::showFilter(ListFilter filter)
{
    // Choosing a filter also leaves the converter page.
    m_selectedSection = QStringLiteral("downloads");
    m_selectedFilter = filter;
    // m_visible exists only once setManager has run; before that only the stored filter changes.
    if (m_visible)
        m_visible->setFilter(filter);
    emit viewChanged();
}

void MainViewState::showConverter()
{
    m_selectedSection = kConverterSection;
    emit viewChanged();
}

void MainViewState::setSelection(const QSet<QUuid> &selection)
{
    // Every selection change goes through here, so the filter model and viewChanged follow it.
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
    // remove returns false when the id was absent, which means the toggle adds it.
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
    // Cancel and remove act on actionTargets of the selection and the visible ids, and deselect
    // what they acted on.
    requestRemoval(QStringLiteral("cancel"), actionTargets(m_selected, visibleIDs()), true);
}

void MainViewState::removeSelected()
{
    requestRemoval(QStringLiteral("remove"), actionTargets(m_selected, visibleIDs()), true);
}

void MainViewState::pauseSelected()
{
    // Only what runs or waits can pause.
    const QList<QUuid> targets = withStatus(m_manager, actionTargets(m_selected, visibleIDs()),
                                            {TransferStatus::Queued, TransferStatus::Checking, TransferStatus::Downloading});
    // commandIssued names only the ids that can pause; nothing is emitted when none qualify.
    if (targets.isEmpty() || !m_manager)
        return;
    emit commandIssued(QStringLiteral("pause"), texts(targets));
    for (const QUuid &id : targets)
        m_manager->pause(id);
}

void MainViewState::resumeSelected()
{
    // Resume continues the paused and retries the failed ones.
    const QList<QUuid> targets = withStatus(m_manager, actionTargets(m_selected, visibleIDs()),
                                            {TransferStatus::Paused, TransferStatus::Failed});
    if (targets.isEmpty() || !m_manager)
        return;
    emit commandIssued(QStringLiteral("resume"), texts(targets));
    for (const QUuid &id : targets)
        m_manager->resume(id);
}

void MainViewState::requestRemoval(const QString &command, const QList<QUuid> &ids, bool deselect)
{
    if (ids.isEmpty() || !m_manager)
        return;
    // The command may run later from the confirmation dialog; the guarded pointer makes it do
    // nothing once this window is gone or has no manager.
    QPointer<MainViewState> self(this);
    auto run = [self, command, ids, deselect] {
        if (!self || !self->m_manager)
            return;
        emit self->commandIssued(command, texts(ids));
        // Any command other than "cancel" removes.
        if (command == QLatin1String("cancel"))
            self->m_manager->cancelDownloads(ids);
        else
            self->m_manager->remove(ids);
        // Row commands pass false, so only bulk actions shrink the selection, and only by the ids
        // acted on.
        if (!deselect)
            return;
        QSet<QUuid> selection = self->m_selected;
        for (const QUuid &id : ids)
            selection.remove(id);
        self->setSelection(selection);
    };
    // removalQuestion decides from the items whether to ask; when it need not, the command runs at
    // once.
    const RemovalQuestion question = removalQuestion(m_manager->items(), ids);
    if (!question.needed)
        return run();
    // run is stored in the confirmation state and executes only on confirm.
    m_confirmation->ask(question.title, question.message, question.confirmTitle, question.keepTitle, run);
}

void MainViewState::rowCommand(const QString &id, const QString &command)
{
    const auto uuid = parseId(id);
    if (!uuid || !m_manager)
        return;
    // Row commands never touch the window's selection.
    if (command == QLatin1String("cancel") || command == QLatin1String("remove"))
        return requestRemoval(command, {*uuid}, false);
    if (command == QLatin1String("open"))
        return openFile(id);
    // When the row input state takes the command, handling ends here; commandIssued is emitted
    // only for the commands handled below.
    if (m_rowInput->open(command, *uuid))
        return;
    emit commandIssued(command, {uuidText(*uuid)});
    if (command == QLatin1String("pause")) {
        m_manager->pause(*uuid);
    } else if (command == QLatin1String("resume") || command == QLatin1String("retry")) {
        m_manager->resume(*uuid);
    } else if (command == QLatin1String("copyLink")) {
        if (const auto record = m_manager->item(*uuid)) {
            clipboard().setText(record->sourceURL);
            showNotice(translate("MainWindow", "Link copied."));
        }
    } else if (command == QLatin1String("reveal")) {
        // The record is fetched first so its folder is still known for the notice.
        const std::optional<DownloadItem> record = m_manager->item(*uuid);
        switch (m_manager->showFinishedFile(*uuid)) {
        case FileActionOutcome::Done:
            break;
        case FileActionOutcome::FolderOpened:
            showNotice(translate("MainWindow", "The file is no longer in its folder; the folder was opened instead."));
            break;
        case FileActionOutcome::NoFile:
        case FileActionOutcome::Failed:
            // No file and failure share one notice naming the destination folder, empty when the
            // record is gone.
            showNotice(translate("MainWindow", "Nothing could show the folder %1.")
                           .arg(record ? record->destinationFolder : QString()));
            break;
        }
    }
}

void MainViewState::deletePressed(const QString &currentId)
{
    // Delete acts on the selection when it targets anything; otherwise on the current row alone,
    // leaving the selection as it is.
    QList<QUuid> targets = actionTargets(m_selected, visibleIDs());
    if (!targets.isEmpty())
        return requestRemoval(QStringLiteral("remove"), targets, true);
    if (const auto uuid = parseId(currentId))
        requestRemoval(QStringLiteral("remove"), {*uuid}, false);
}

void MainViewState::openFile(const QString &id)
{
    const auto uuid = parseId(id);
    if (!uuid || !m_manager)
        return;
    const std::optional<DownloadItem> record = m_manager->item(*uuid);
    // Only completed transfers open; anything else does nothing and shows no notice.
    if (!record || record->status != TransferStatus::Completed)
        return;
    emit commandIssued(QStringLiteral("open"), {uuidText(*uuid)});
    switch (m_manager->openFinishedFile(*uuid)) {
    case FileActionOutcome::Done:
    // Opening the folder instead counts as handled here and shows no notice, unlike reveal.
    case FileActionOutcome::FolderOpened:
        break;
    case FileActionOutcome::NoFile:
        showNotice(translate("MainWindow", "“%1” is no longer in its folder.").arg(record->fileName));
        break;
    case FileActionOutcome::Failed:
        showNotice(translate("MainWindow", "No application could open “%1”.").arg(record->fileName));
        break;
    }
}

void MainViewState::selectAllVisible()
{
    QSet<QUuid> selection = m_selected;
    // Adds the visible ids; selected ids hidden by the filter stay selected.
    for (const QUuid &id : visibleIDs())
        selection.insert(id);
    setSelection(selection);
}

void MainViewState::showNotice(const QString &text)
{
    m_notice = text;
    // Each notice replaces the previous one and restarts the 5 s timer.
    m_noticeTimer.start();
    emit noticeChanged();
}

void MainViewState::dismissNotice()
{
    m_noticeTimer.stop();
    // No signal when there is no notice to remove.
    if (m_notice.isEmpty())
        return;
    m_notice.clear();
    emit noticeChanged();
}

// A hand-off that worked is told in passing; the manager's text is cleared once every
// window heard of it.
void MainViewState::announceInfo()
{
    if (!m_manager)
        return;
    AlertState *alert = AlertState::of(m_manager);
    // Infos are announced only while no error is pending; an error goes to the dialog instead.
    if (alert->lastInfo().isEmpty() || !alert->lastError().isEmpty())
        return;
    showNotice(translate("MainWindow", "Sent to P2P Client") + QStringLiteral(" · ") + alert->lastInfo());
    // Queued, so the clear happens after the current changed emission has reached every connected
    // window; the guarded pointer and the recheck skip it if the alert was deleted or changed in
    // between.
    QMetaObject::invokeMethod(
        alert,
        [alert = QPointer<AlertState>(alert)] {
            if (alert && alert->lastError().isEmpty() && !alert->lastInfo().isEmpty())
                alert->clear();
        },
        Qt::QueuedConnection);
}

void MainViewState::dismissAlert()
{
    // Only an error dialog is dismissed here; an info is cleared by announceInfo.
    if (m_manager && alertPresented())
        AlertState::of(m_manager)->clear();
}

void MainViewState::addURL()
{
    if (!m_manager)
        return;
    // The field's text, else the clipboard's; the field keeps what the user can correct.
    const QString after
        = addFromField(*m_manager, m_urlText, clipboard(), m_checksumText, {m_referrerText, m_userAgentText, m_headersText});
    // urlTextChanged fires only when the text really changed, such as clipboard text shown or
    // accepted links removed.
    if (after != m_urlText) {
        m_urlText = after;
        emit urlTextChanged();
    }
    // The checksum went with the link it belongs to.
    if (after.isEmpty() && !m_checksumText.isEmpty()) {
        m_checksumText.clear();
        emit checksumTextChanged();
    }
    // So did the request fields.
    if (after.isEmpty() && !(m_referrerText.isEmpty() && m_userAgentText.isEmpty() && m_headersText.isEmpty())) {
        m_referrerText.clear();
        m_userAgentText.clear();
        m_headersText.clear();
        emit requestTextsChanged();
    }
}

} // namespace pelumbra::ui
