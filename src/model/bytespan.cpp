#include "model/bytespan.h"

#include <QHashFunctions>

namespace pelumbra {

size_t qHash(const ByteSpan &span, size_t seed) noexcept
{
    // An absent end hashes as a 0 marker, a present one as a 1 marker followed by the value,
    // so that "no end" and "end 0" differ.
    if (span.end)
        return qHashMulti(seed, span.index, span.start, 1, *span.end);
    return qHashMulti(seed, span.index, span.start, 0);
}

} // namespace pelumbra
