#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>

namespace pelumbra::ui {

// One entry of a row's context menu: the command handed back to the view (as a row button's),
// its title and symbol, and whether it deletes something.
struct RowMenuEntry
{
    QString command;
    QString title;
    QString symbol;
    bool destructive = false;
};

// The context menu of a row, top to bottom, for its status: open and show in folder for a
// finished file, copy link, pause or resume (retry for a failed one), the speed limit of an
// unfinished one, a new link for a paused or failed one, then remove.
QList<RowMenuEntry> rowMenu(TransferStatus status);

} // namespace pelumbra::ui
