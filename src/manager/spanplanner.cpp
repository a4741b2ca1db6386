/*
 * Splits a transfer into inclusive byte spans, one per connection, and tells whether data already
 * on disk no longer fits what the server now reports. A size that is unknown or unranged gets one
 * whole-file span; a known size of zero or less gets none.
 */
#include "manager/spanplanner.h"

#include <algorithm>

namespace pelumbra {

namespace {
ByteSpan wholeFile(std::optional<qint64> totalBytes)
{
    ByteSpan span;
    // The end is inclusive; with an unknown size the span keeps its default end.
    if (totalBytes)
        span.end = std::max<qint64>(*totalBytes - 1, 0);
    return span;
}
} // namespace

QList<ByteSpan> planSpans(std::optional<qint64> totalBytes, bool supportsRanges, int connectionsPerFile,
                          int minimumSegmentSizeMB)
{
    if (totalBytes && *totalBytes <= 0)
        return {};
    if (!totalBytes || !supportsRanges)
        return {wholeFile(totalBytes)};
    const qint64 size = *totalBytes;
    // Smaller than the minimum segment size, counted as 1,000,000 bytes per MB, the file gets a
    // single span.
    if (size < qint64(minimumSegmentSizeMB) * 1000000)
        return {wholeFile(totalBytes)};

    const qint64 count = std::min<qint64>(connectionsPerFile, std::max<qint64>(1, size / kMinimumSpanBytes));
    // Length is rounded up: a size of 10 in 3 spans gives length 4, so the spans are 0-3, 4-7 and
    // 8-9.
    const qint64 length = (size + count - 1) / count;
    QList<ByteSpan> spans;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 start = i * length;
        if (start >= size)
            break;
        spans.append(ByteSpan{i, start, std::min(start + length - 1, size - 1)});
    }
    return spans;
}

bool dataIsStale(const DownloadItem &record, const ServerFacts &server)
{
    // Values differ only when both sides are known; a value missing on either side never makes the
    // data stale.
    const auto differ = [](const auto &a, const auto &b) { return a && b && *a != *b; };
    return differ(record.totalBytes, server.totalBytes) || differ(record.etag, server.etag)
        || differ(record.lastModified, server.lastModified)
        || (record.rangeSupported && *record.rangeSupported != server.supportsRanges);
}

} // namespace pelumbra
