#pragma once

#include "engine/contentencoding.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace pelumbra {

// What the probe learned about the remote file from the headers of its one answer.
struct ProbeResult
{
    std::optional<qint64> totalBytes;
    bool supportsRanges = false;
    std::optional<QString> etag; // strong validators only, verbatim (quotes included)
    std::optional<QString> lastModified;
    std::optional<QString> suggestedName; // not yet made safe for the file system
    // The server compressed the file for the transfer (Content-Encoding) although asked not
    // to: the file is fetched whole over one connection and decoded, its size unknown until
    // the end. A file that is itself compressed in that format (a .gz sent as gzip) is not:
    // its bytes as sent are the file, with their sizes and ranges.
    bool contentEncoded = false;
    ContentCoding coding = ContentCoding::Identity; // of a contentEncoded answer
    // The answer was the whole file (a 200, or a 206 from the first byte to the last) and its
    // body goes on into the worker given to RangeProbe::keepWholeBody: those bytes are not
    // asked for again.
    bool bodyKept = false;
    // The address the answer came from, after every redirect.
    QUrl finalUrl;

    friend bool operator==(const ProbeResult &, const ProbeResult &) = default;
};

} // namespace pelumbra
