#pragma once

#include "model/downloaditem.h"
#include "model/transferstatus.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace pelumbra {

// The status a stored record gets at start-up. Transfers that were running when the program
// ended are paused, or queued again with auto-resume; paused ones are queued again with
// auto-resume; queued, completed and failed ones keep their status.
TransferStatus statusAtStartup(TransferStatus stored, bool autoResume);

// What the finish notes left by a crash (finishjournal) come to.
struct InterruptedFinishes
{
    // Notes with nothing left to settle: they and the transfers' part folders may go now.
    QList<QUuid> settled;
    // Records completed here: their notes and part folders go once the list says so on disk.
    QList<QUuid> completed;
};

// Settles the finishes a crash interrupted. A record whose finished file was renamed into
// place (the staged file is gone and the target holds the expected size) is completed under
// the target's name; a staged copy that was never renamed into the target folder is removed,
// so nothing untracked stays there, and the transfer joins its parts again when resumed.
InterruptedFinishes settleInterruptedFinishes(QList<DownloadItem> &records, const QString &partialsFolder);

} // namespace pelumbra
