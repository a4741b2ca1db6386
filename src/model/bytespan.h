#pragma once

#include <QtGlobal>

#include <optional>

namespace pelumbra {

// One inclusive byte range of the remote file, downloaded over one connection into the part
// file named by its index. An absent end means "up to the end of the resource".
struct ByteSpan
{
    qint64 index = 0;
    qint64 start = 0;
    std::optional<qint64> end;

    friend bool operator==(const ByteSpan &, const ByteSpan &) = default;
};

size_t qHash(const ByteSpan &span, size_t seed = 0) noexcept;

} // namespace pelumbra
