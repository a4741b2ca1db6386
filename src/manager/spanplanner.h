#pragma once

#include "model/bytespan.h"
#include "model/downloaditem.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelumbra {

// What a probe said about the remote file, as far as planning and the staleness test need it.
struct ServerFacts
{
    std::optional<qint64> totalBytes;
    bool supportsRanges = false;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
};

// Smallest span the planner cuts a file into (decimal bytes).
inline constexpr qint64 kMinimumSpanBytes = 256000;

// The byte spans of a fresh plan. A known size of 0 plans no span at all: the empty file is
// complete as it is, and a one-byte request for it could never succeed.
QList<ByteSpan> planSpans(std::optional<qint64> totalBytes, bool supportsRanges, int connectionsPerFile,
                          int minimumSegmentSizeMB);

// True when the bytes on disk belong to another version of the file than the server now has.
// An absent value on either side never makes the data stale.
bool dataIsStale(const DownloadItem &record, const ServerFacts &server);

} // namespace pelumbra
