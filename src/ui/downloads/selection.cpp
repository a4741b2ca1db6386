/*
 * Rules for a window's selection, all computed from the selected id set and the visible ids in
 * list order: the select toggle's title and its click, the Actions menu's targets and title, and
 * the alert's presence, title and text. allVisibleSelected is the shared test, so the toggle's
 * title always matches what its click will do.
 */
#include "ui/downloads/selection.h"

#include "platform/language.h"

namespace pelumbra::ui {

bool allVisibleSelected(const QSet<QUuid> &selected, const QList<QUuid> &visible)
{
    // An empty list never counts as fully selected, so the toggle then reads "Select All" and a
    // click changes nothing.
    if (visible.isEmpty())
        return false;
    for (const QUuid &id : visible) {
        if (!selected.contains(id))
            return false;
    }
    return true;
}

QString selectToggleTitle(const QSet<QUuid> &selected, const QList<QUuid> &visible)
{
    return allVisibleSelected(selected, visible) ? translate("MainWindow", "Deselect All")
                                                 : translate("MainWindow", "Select All");
}

QSet<QUuid> toggledSelectAll(QSet<QUuid> selected, const QList<QUuid> &visible)
{
    // The test runs once before the loop. A partly selected list is therefore completed, not
    // flipped id by id.
    const bool deselect = allVisibleSelected(selected, visible);
    for (const QUuid &id : visible) {
        if (deselect)
            selected.remove(id);
        else
            selected.insert(id);
    }
    return selected;
}

// The order comes from the visible list, not from the set, so actions run top to bottom.
QList<QUuid> actionTargets(const QSet<QUuid> &selected, const QList<QUuid> &visible)
{
    QList<QUuid> targets;
    for (const QUuid &id : visible) {
        if (selected.contains(id))
            targets << id;
    }
    return targets;
}

QString actionsTitle(int count)
{
    return translate("MainWindow", "Actions (%1)").arg(count);
}

bool alertPresented(const QString &lastError, const QString &lastInfo)
{
    return !lastError.isEmpty() || !lastInfo.isEmpty();
}

QString alertTitle(const QString &lastError, const QString &lastInfo)
{
    Q_UNUSED(lastInfo);
    // An error takes precedence when both texts are set; lastInfo matters only through
    // alertPresented.
    return !lastError.isEmpty() ? translate("MainWindow", "Could Not Add Download")
                                : translate("MainWindow", "Sent to P2P Client");
}

QString alertMessage(const QString &lastError, const QString &lastInfo)
{
    return !lastError.isEmpty() ? lastError : lastInfo;
}

} // namespace pelumbra::ui
