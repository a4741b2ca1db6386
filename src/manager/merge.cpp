// The end of a merge on the main thread: the finished file's placement under a free name,
// never replacing anything, and what follows a completion.
#include "manager/downloadmanager.h"
#include "manager/finishjournal.h"
#include "manager/partjoiner.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace pelumbra {

namespace {
// Each attempt takes the next free name; only a folder filling up at that very moment
// makes more than one necessary.
constexpr int kPlacementAttempts = 64;

bool existsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

std::optional<QString> DownloadManager::placeMerged(const DownloadItem &record, const QString &stagedPath,
                                                    QString *failure)
{
    const QString folder = QDir(record.destinationFolder).absolutePath();
    QString target = folder + QLatin1Char('/') + record.fileName;
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        // An existing file or folder is never replaced: the file takes the next free name.
        if (existsAt(target))
            target = folder + QLatin1Char('/') + uniqueName(record.fileName, folder, record.id);
        // A crash from here to the list's write leaves this note for the next start.
        if (const std::optional<FileFault> unnoted
            = finishjournal::note(m_parts.partialsFolder(), {record.id, target, stagedPath})) {
            *failure = describe(*unnoted);
            return std::nullopt;
        }
        finishjournal::killPointForTests("finish-noted");
        const auto placed = partjoiner::placeWithoutReplacing(stagedPath, target);
        if (const auto *fault = std::get_if<FileFault>(&placed)) {
            finishjournal::clear(m_parts.partialsFolder(), record.id);
            *failure = describe(*fault);
            return std::nullopt;
        }
        switch (std::get<partjoiner::Placement>(placed)) {
        case partjoiner::Placement::Placed:
            finishjournal::killPointForTests("finish-placed");
            return target;
        case partjoiner::Placement::OtherFileSystem:
            failure->clear();
            return std::nullopt;
        case partjoiner::Placement::NameTaken:
            break;
        }
    }
    finishjournal::clear(m_parts.partialsFolder(), record.id);
    *failure = describe(FileFault{FileFault::Operation::Move, target, EEXIST});
    return std::nullopt;
}

void DownloadManager::transferCompleted(const DownloadItem &record, const QString &finishedPath)
{
    postCompletionNotification(record);
    // The parts and the finish note go only once the list on disk says completed; until then
    // they are what the next start recognises the placed file by.
    if (m_store.persist()) {
        finishjournal::killPointForTests("finish-listed");
        dropFinishedParts(record.id);
    }
    if (QFileInfo(finishedPath).suffix().toLower() == QLatin1String("torrent"))
        handoffP2PLink(QUrl::fromLocalFile(finishedPath), P2PLinkKind::BitTorrent);
}

void DownloadManager::dropFinishedParts(const QUuid &id)
{
    m_parts.deletePartFolder(id);
    finishjournal::clear(m_parts.partialsFolder(), id);
}

} // namespace pelumbra
