#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include "manager/downloadmanager.h"
#include "ui/downloads/confirmationstate.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/rowinputstate.h"

namespace pelumbra::ui {

class SidebarFilterModel;
class TransferFilterModel;
class TransferListModel;

// The state and the derived texts of one main window: text field, filter, section, drop
// highlight and selection (never stored; each window starts fresh), the list it shows, and
// the commands of its rows, list header and alert. QML only binds to it. The manager's list
// changes reach the derived texts at most once per frame.
class MainViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager WRITE setManager NOTIFY managerChanged REQUIRED)
    Q_PROPERTY(QString urlText MEMBER m_urlText NOTIFY urlTextChanged)
    // The add panel's "More options": the checksum of the file the field names, if any.
    Q_PROPERTY(QString checksumText MEMBER m_checksumText NOTIFY checksumTextChanged)
    // ... and what the requests of its links carry: referrer, user agent, "Name: value" lines.
    Q_PROPERTY(QString referrerText MEMBER m_referrerText NOTIFY requestTextsChanged)
    Q_PROPERTY(QString userAgentText MEMBER m_userAgentText NOTIFY requestTextsChanged)
    Q_PROPERTY(QString headersText MEMBER m_headersText NOTIFY requestTextsChanged)
    Q_PROPERTY(bool dropTargeted MEMBER m_dropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(pelumbra::ui::listfilter::Filter selectedFilter READ selectedFilter NOTIFY viewChanged)
    Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY viewChanged)
    // The sidebar's filter buttons (title, symbol, count, selected).
    Q_PROPERTY(QObject *filterModel READ filterModel CONSTANT)
    Q_PROPERTY(QObject *visibleModel READ visibleModel NOTIFY managerChanged)
    Q_PROPERTY(QStringList selectedIDs READ selectedIDs NOTIFY viewChanged)

    // Derived texts and states, re-read on every change of the manager, view or language.
    Q_PROPERTY(bool hasVisibleItems READ hasVisibleItems NOTIFY viewChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY viewChanged)
    Q_PROPERTY(QString pageSubtitle READ pageSubtitle NOTIFY viewChanged)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY viewChanged)
    Q_PROPERTY(QString itemCountText READ itemCountText NOTIFY viewChanged)
    Q_PROPERTY(QString selectToggleTitle READ selectToggleTitle NOTIFY viewChanged)
    Q_PROPERTY(int actionCount READ actionCount NOTIFY viewChanged)
    Q_PROPERTY(QString actionsTitle READ actionsTitle NOTIFY viewChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY viewChanged)
    Q_PROPERTY(QString segmentationText READ segmentationText NOTIFY viewChanged)
    Q_PROPERTY(bool alertPresented READ alertPresented NOTIFY viewChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY viewChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY viewChanged)
    // The question asked before unfinished transfers lose their data.
    Q_PROPERTY(pelumbra::ui::ConfirmationState *confirmation READ confirmation CONSTANT)
    // The one-line question of a row's "Limit Speed…" or "Change Link…".
    Q_PROPERTY(pelumbra::ui::RowInputState *rowInput READ rowInput CONSTANT)
    // "Speed limit: 2.0 MB/s" while a limit holds, for the top bar; empty otherwise.
    Q_PROPERTY(QString speedLimitText READ speedLimitText NOTIFY viewChanged)
    // A passing notice (a hand-off that worked, a folder opened instead of the file); empty
    // when none is shown. It goes by itself after a few seconds.
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    explicit MainViewState(QObject *parent = nullptr);
    ~MainViewState() override;

    DownloadManager *manager() const { return m_manager; }
    void setManager(DownloadManager *manager);

    ListFilter selectedFilter() const { return m_selectedFilter; }
    QString selectedSection() const { return m_selectedSection; }
    QObject *filterModel() const;
    QObject *visibleModel() const;
    QStringList selectedIDs() const;
    QSet<QUuid> selection() const { return m_selected; }
    QList<QUuid> visibleIDs() const;

    bool hasVisibleItems() const;
    QString pageTitle() const;
    QString pageSubtitle() const;
    QString listTitle() const;
    QString itemCountText() const;
    QString selectToggleTitle() const;
    int actionCount() const;
    QString actionsTitle() const;
    QString speedText() const;
    QString segmentationText() const;
    bool alertPresented() const;
    QString alertTitle() const;
    QString alertMessage() const;
    ConfirmationState *confirmation() const { return m_confirmation; }
    RowInputState *rowInput() const { return m_rowInput; }
    QString speedLimitText() const;
    QString noticeText() const { return m_notice; }

    int filterCount(ListFilter filter) const;
    bool filterSelected(ListFilter filter) const;

    // A filter button: the downloads page with that filter. The converter button keeps the filter.
    Q_INVOKABLE void showFilter(pelumbra::ui::listfilter::Filter filter);
    Q_INVOKABLE void showConverter();
    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE void toggleSelectAll();
    // The Actions menu. Cancel and remove ask first when unfinished transfers are among them.
    Q_INVOKABLE void cancelSelected();
    Q_INVOKABLE void removeSelected();
    Q_INVOKABLE void pauseSelected();
    Q_INVOKABLE void resumeSelected();
    // A row's command ("pause", "resume", "retry", "cancel", "remove", "reveal", "open",
    // "copyLink") for one transfer. Cancel and remove ask first for an unfinished transfer.
    Q_INVOKABLE void rowCommand(const QString &id, const QString &command);
    // The Delete key in the list: removes the ticked visible transfers, or else the current
    // row, after the confirmation.
    Q_INVOKABLE void deletePressed(const QString &currentId);
    // Return or a double-click on a row: opens its file when the transfer is finished.
    Q_INVOKABLE void openFile(const QString &id);
    Q_INVOKABLE void dismissNotice();
    // Ctrl+A in the list: every visible transfer ticked.
    Q_INVOKABLE void selectAllVisible();
    // The alert went away, however it was dismissed: both messages are cleared.
    Q_INVOKABLE void dismissAlert();
    // Delivers a pending list change now instead of at the next frame.
    void flushUpdates();

    // The add panel's primary action: adds the trimmed text, or the clipboard's when the field
    // holds only blanks; the field empties unless refused (see addFromField).
    Q_INVOKABLE void addURL();

signals:
    void managerChanged();
    void urlTextChanged();
    void checksumTextChanged();
    void requestTextsChanged();
    void dropTargetedChanged();
    void viewChanged();
    void noticeChanged();
    // A row command or bulk command was handed to the manager.
    void commandIssued(const QString &command, const QStringList &ids);

private:
    void setSelection(const QSet<QUuid> &selection);
    void listChanged();
    // Runs `command` over `ids` (the manager's remove or cancel), asking first when that
    // deletes unfinished data; the ids leave the selection afterwards when `deselect`.
    void requestRemoval(const QString &command, const QList<QUuid> &ids, bool deselect);
    void showNotice(const QString &text);
    void announceInfo();

    QPointer<DownloadManager> m_manager;
    TransferListModel *m_list = nullptr;
    TransferFilterModel *m_visible = nullptr;
    QString m_urlText;
    QString m_checksumText;
    QString m_referrerText;
    QString m_userAgentText;
    QString m_headersText;
    bool m_dropTargeted = false;
    SidebarFilterModel *m_filters = nullptr;
    ListFilter m_selectedFilter = ListFilter::All;
    QString m_selectedSection = QStringLiteral("downloads");
    QSet<QUuid> m_selected;
    QTimer m_frame;
    ConfirmationState *m_confirmation = nullptr;
    RowInputState *m_rowInput = nullptr;
    QString m_notice;
    QTimer m_noticeTimer;
};

} // namespace pelumbra::ui
