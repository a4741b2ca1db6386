#pragma once

#include <QString>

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
    // The server compressed its answer (Content-Encoding) although asked not to: the file is
    // fetched whole over one connection and decoded, its size unknown until the end.
    bool contentEncoded = false;
    // The answer was the whole file (a 200, or a 206 from the first byte to the last) and its
    // body goes on into the worker given to RangeProbe::keepWholeBody: those bytes are not
    // asked for again.
    bool bodyKept = false;

    friend bool operator==(const ProbeResult &, const ProbeResult &) = default;
};

} // namespace pelumbra
