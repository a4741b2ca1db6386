/*
 * Checks before a transfer whether its missing bytes and the join fit on disk. volumeOf finds each
 * folder's file system and free space, and spaceShortage weighs the needs against them, as one
 * budget when both folders share a device. The answer is a translated sentence naming the folder
 * that falls short.
 */
#include "manager/diskspace.h"

#include "model/byteformat.h"
#include "platform/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace pelumbra {

namespace {

struct Volume
{
    dev_t device = 0;
    qint64 freeBytes = 0;
};

// The nearest existing folder at or above `path` tells the file system it will be on.
std::optional<Volume> volumeOf(QString path)
{
    // Climbs to the nearest existing folder, e.g. a missing "/home/u/Downloads/new" gives
    // "/home/u/Downloads"; at the root absolutePath returns the path itself and the loop stops.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {};
    struct statvfs space
    {};
    if (::stat(native.constData(), &info) != 0 || ::statvfs(native.constData(), &space) != 0)
        return std::nullopt;
    return Volume{info.st_dev, qint64(space.f_bavail) * qint64(space.f_frsize)};
}

QString shortageText(const QString &folder, qint64 needed, qint64 available)
{
    return translate("DiskSpace",
                     "Not enough free space for this file: it needs %1 in “%2”, which has %3 free. Free some space "
                     "and retry.")
        .arg(formatBytes(needed), folder, formatBytes(available));
}

} // namespace

std::optional<QString> spaceShortage(const QString &partFolder, const QString &destinationFolder, qint64 totalBytes,
                                     qint64 receivedBytes, qint64 joinHeadroom)
{
    const std::optional<Volume> parts = volumeOf(QDir(partFolder).absolutePath());
    const std::optional<Volume> destination = volumeOf(QDir(destinationFolder).absolutePath());
    // An unknown or zero size, or a folder that cannot be measured, is never reported as a
    // shortage.
    if (!parts || !destination || totalBytes <= 0)
        return std::nullopt;
    const qint64 missing = std::max<qint64>(0, totalBytes - receivedBytes);
    // Summed in long double: an announced size near the 64-bit limit must not wrap around.
    const long double partsNeed = (long double)missing + std::clamp<qint64>(joinHeadroom, 0, totalBytes);
    // On one file system the finished file needs no second copy, so only the parts' need is
    // checked, though the destination is the folder named.
    if (parts->device == destination->device) {
        if (partsNeed > parts->freeBytes)
            return shortageText(destinationFolder, qint64(std::min<long double>(partsNeed, 9e18L)), parts->freeBytes);
        return std::nullopt;
    }
    if (partsNeed > parts->freeBytes)
        return shortageText(partFolder, qint64(std::min<long double>(partsNeed, 9e18L)), parts->freeBytes);
    if (totalBytes > destination->freeBytes)
        return shortageText(destinationFolder, totalBytes, destination->freeBytes);
    return std::nullopt;
}

} // namespace pelumbra
