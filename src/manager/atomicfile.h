#pragma once

#include "manager/filefault.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelumbra {

// Replaces the file at `path` with `bytes` so that a reader sees either the old file or the
// whole new one, never a part: the bytes go to a fresh file beside it (readable by the owner
// only), are flushed to disk, renamed over the old file, and the folder is flushed so the
// rename itself survives a power cut. Any failure removes the fresh file, leaves the old one
// untouched and names the call that failed.
std::optional<FileFault> replaceFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace pelumbra
