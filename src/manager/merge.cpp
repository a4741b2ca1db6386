// Merging the part files into the finished file. The joining runs off the main thread
// (partjoiner); the choice of the name and the final rename run here, on the main thread.
#include "manager/downloadmanager.h"
#include "manager/partjoiner.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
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

partjoiner::JoinRequest DownloadManager::mergeRequest(const DownloadItem &record) const
{
    QList<ByteSpan> spans = record.spans;
    std::stable_sort(spans.begin(), spans.end(), [](const ByteSpan &a, const ByteSpan &b) { return a.start < b.start; });
    partjoiner::JoinRequest request;
    for (const ByteSpan &span : std::as_const(spans))
        request.parts.append(partURL(record, span.index));
    request.tempPath = partFolder(record.id) + QStringLiteral("/merged.tmp");
    request.targetFolder = record.destinationFolder;
    request.expectedSize = record.totalBytes;
    return request;
}

std::optional<QString> DownloadManager::placeMerged(const DownloadItem &record, const QString &stagedPath,
                                                    QString *failure)
{
    const QString folder = QDir(record.destinationFolder).absolutePath();
    QString target = folder + QLatin1Char('/') + record.fileName;
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        // An existing file or folder is never replaced: the file takes the next free name.
        if (existsAt(target))
            target = folder + QLatin1Char('/') + uniqueName(record.fileName, folder, record.id);
        const auto placed = partjoiner::placeWithoutReplacing(stagedPath, target);
        if (const auto *fault = std::get_if<FileFault>(&placed)) {
            *failure = describe(*fault);
            return std::nullopt;
        }
        if (std::get<partjoiner::Placement>(placed) == partjoiner::Placement::Placed)
            return target;
    }
    *failure = describe(FileFault{FileFault::Operation::Move, target, EEXIST});
    return std::nullopt;
}

} // namespace pelumbra
