#pragma once

#include "engine/proberesult.h"

#include <QString>

#include <optional>

namespace pelumbra {

// Whether a transfer given a new address (an expired signed link, a mirror) can keep the data it
// has on disk: only when the new address serves the same file. Pure logic over what the record
// knows of the old file and what the probe of the new address learned.
namespace relink {

// What the record knows of the file its data came from.
struct KnownFile
{
    std::optional<qint64> totalBytes;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    qint64 receivedBytes = 0;
};

struct Verdict
{
    bool keepsData = false;
    // Why the transfer restarts from the beginning; empty when the data is kept.
    QString reason;
};

// Keeps the data when the sizes are known and equal, the new address honours ranges, and every
// validator both sides have agrees (at least one when the old file had any). Nothing received
// means nothing to lose: kept.
Verdict judge(const KnownFile &old, const ProbeResult &fresh);

} // namespace relink
} // namespace pelumbra
