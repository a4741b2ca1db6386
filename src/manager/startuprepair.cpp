/*
 * Decides what stored transfers become at start-up. statusAtStartup maps a saved status to the one
 * a record resumes with. settleInterruptedFinishes walks the finish notes a crash left in the
 * partials folder, matching each to a record by id. A note whose staged file still exists is
 * undone, and a record whose target already holds the file is completed in the caller's list. The
 * ids returned tell the caller which notes may go now and which records were completed here.
 */
#include "manager/startuprepair.h"

#include "manager/finishjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelumbra {

TransferStatus statusAtStartup(TransferStatus stored, bool autoResume)
{
    switch (stored) {
    case TransferStatus::Checking:
    case TransferStatus::Downloading:
    case TransferStatus::Paused:
        return autoResume ? TransferStatus::Queued : TransferStatus::Paused;
    case TransferStatus::Queued:
    case TransferStatus::Completed:
    case TransferStatus::Failed:
        return stored;
    }
    // Reached only if stored holds a value outside the enumerators handled above.
    Q_UNREACHABLE();
}

InterruptedFinishes settleInterruptedFinishes(QList<DownloadItem> &records, const QString &partialsFolder)
{
    InterruptedFinishes outcome;
    for (const finishjournal::Entry &entry : finishjournal::pending(partialsFolder)) {
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&entry](const DownloadItem &item) { return item.id == entry.id; });
        const QFileInfo staged(entry.staged);
        const QFileInfo target(entry.target);
        const bool stagedInPartFolder = staged.absolutePath().startsWith(QDir(partialsFolder).absolutePath());
        // isSymLink also catches a dangling link, which exists() reports as missing because it
        // follows the link.
        if (staged.exists() || staged.isSymLink()) {
            // Never renamed: the parts are still whole and the transfer joins them again. A
            // copy staged beside the target would stay there untracked.
            if (!stagedInPartFolder)
                QFile::remove(entry.staged);
            // With a record, the note is cleared here; without one, its id goes back to the
            // caller.
            if (record != records.end())
                finishjournal::clear(partialsFolder, entry.id);
            else
                outcome.settled.append(entry.id);
            continue;
        }
        if (record == records.end() || record->status == TransferStatus::Completed) {
            outcome.settled.append(entry.id);
            continue;
        }
        // Only a regular file, not a link, of the recorded size when one is known counts. For
        // example, totalBytes 1000 and a 999-byte target leaves the record to its parts.
        const bool placed = target.isFile() && !target.isSymLink()
            && (!record->totalBytes || target.size() == *record->totalBytes);
        if (!placed) {
            // Renamed, then moved or deleted by someone else: the parts decide as usual.
            finishjournal::clear(partialsFolder, entry.id);
            continue;
        }
        record->status = TransferStatus::Completed;
        record->fileName = target.fileName();
        record->destinationFolder = target.absolutePath();
        record->receivedBytes = target.size();
        record->speedBytesPerSecond = 0;
        record->errorMessage.reset();
        outcome.completed.append(entry.id);
    }
    return outcome;
}

} // namespace pelumbra
