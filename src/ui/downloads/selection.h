#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace pelumbra::ui {

// Selection rules of a main window. The selection is never pruned: identifiers of hidden or
// removed transfers stay in it, and every use goes through the visible ones.

// True when something is visible and every visible transfer is selected.
bool allVisibleSelected(const QSet<QUuid> &selected, const QList<QUuid> &visible);

// The select toggle: "Deselect All" when every visible transfer is selected, else "Select All".
QString selectToggleTitle(const QSet<QUuid> &selected, const QList<QUuid> &visible);

// The select toggle's click: removes the visible transfers when all are selected, otherwise
// adds them. Hidden selections are left as they are either way.
QSet<QUuid> toggledSelectAll(QSet<QUuid> selected, const QList<QUuid> &visible);

// The transfers the Actions menu works on: the selected ones that are visible, in list order.
QList<QUuid> actionTargets(const QSet<QUuid> &selected, const QList<QUuid> &visible);

// "Actions (2)" / "操作（2）".
QString actionsTitle(int count);

// The alert of a main window, shown while the manager holds an error or an information text.
bool alertPresented(const QString &lastError, const QString &lastInfo);
QString alertTitle(const QString &lastError, const QString &lastInfo);
QString alertMessage(const QString &lastError, const QString &lastInfo);

} // namespace pelumbra::ui
