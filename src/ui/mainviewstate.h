#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include "manager/downloadmanager.h"

namespace pelumbra::ui {

class TransferFilterModel;
class TransferListModel;

// The state and the derived texts of one main window: text field, filter, section, drop
// highlight and selection (never stored; each window starts fresh), the list it shows, and
// the commands of its rows, list header and alert. QML only binds to it.
class MainViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager WRITE setManager NOTIFY managerChanged REQUIRED)
    Q_PROPERTY(QString urlText MEMBER m_urlText NOTIFY urlTextChanged)
    Q_PROPERTY(bool dropTargeted MEMBER m_dropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY viewChanged)
    Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY viewChanged)
    Q_PROPERTY(QStringList filterKeys READ filterKeys CONSTANT)
    Q_PROPERTY(QObject *visibleModel READ visibleModel NOTIFY managerChanged)
    Q_PROPERTY(QStringList selectedIDs READ selectedIDs NOTIFY viewChanged)
    // Changes with every viewChanged, for bindings over the invokables below.
    Q_PROPERTY(int revision READ revision NOTIFY viewChanged)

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

public:
    explicit MainViewState(QObject *parent = nullptr);
    ~MainViewState() override;

    DownloadManager *manager() const { return m_manager; }
    void setManager(DownloadManager *manager);

    int revision() const { return m_revision; }
    QString selectedFilter() const { return m_selectedFilter; }
    QString selectedSection() const { return m_selectedSection; }
    QStringList filterKeys() const;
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

    Q_INVOKABLE QString filterTitle(const QString &key) const;
    Q_INVOKABLE QString filterSymbol(const QString &key) const;
    Q_INVOKABLE int filterCount(const QString &key) const;
    Q_INVOKABLE bool filterSelected(const QString &key) const;

    // A filter button: the downloads page with that filter. The converter button keeps the filter.
    Q_INVOKABLE void showFilter(const QString &key);
    Q_INVOKABLE void showConverter();
    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void cancelSelected();
    Q_INVOKABLE void removeSelected();
    // A row's command ("pause", "resume", "retry", "cancel", "remove", "reveal") for one transfer.
    Q_INVOKABLE void rowCommand(const QString &id, const QString &command);
    // The alert went away, however it was dismissed: both messages are cleared.
    Q_INVOKABLE void dismissAlert();
    // The add panel's primary action: adds the trimmed text, or the clipboard's when the field
    // holds only blanks; the field empties unless refused (see addFromField).
    Q_INVOKABLE void addURL();

signals:
    void managerChanged();
    void urlTextChanged();
    void dropTargetedChanged();
    void viewChanged();
    // A row command or bulk command was handed to the manager.
    void commandIssued(const QString &command, const QStringList &ids);

private:
    void setSelection(const QSet<QUuid> &selection);

    QPointer<DownloadManager> m_manager;
    TransferListModel *m_list = nullptr;
    TransferFilterModel *m_visible = nullptr;
    QString m_urlText;
    bool m_dropTargeted = false;
    QString m_selectedFilter;
    QString m_selectedSection = QStringLiteral("downloads");
    QSet<QUuid> m_selected;
    int m_revision = 0;
};

} // namespace pelumbra::ui
