#include "engine/contentdecoder.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace pelumbra {

namespace {
constexpr int kOutputBytes = 256 * 1024;
constexpr int kZlibWindow = 15;       // zlib header and trailer
constexpr int kRawWindow = -15;       // no header: the bare deflate data
constexpr int kGzipOrZlibWindow = 47; // 15 + 32: either header, recognised by zlib
} // namespace

struct ContentDecoder::Stream
{
    ContentCoding coding = ContentCoding::Gzip;
    z_stream z{};
    bool initialised = false;
    bool failed = false;
    bool ended = false;    // at the end of a complete stream (or gzip member)
    bool anyInput = false; // something was fed before this call
    bool triedRaw = false;
    QByteArray output = QByteArray(kOutputBytes, Qt::Uninitialized);

    bool start(int window)
    {
        if (initialised)
            inflateEnd(&z);
        z = z_stream{};
        initialised = inflateInit2(&z, window) == Z_OK;
        return initialised;
    }

    ~Stream()
    {
        if (initialised)
            inflateEnd(&z);
    }
};

ContentDecoder::ContentDecoder(ContentCoding coding) : m_stream(std::make_unique<Stream>())
{
    m_stream->coding = coding;
    m_stream->failed = !ContentEncoding::canDecode(coding)
        || !m_stream->start(coding == ContentCoding::Gzip ? kGzipOrZlibWindow : kZlibWindow);
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(QByteArrayView input, const std::function<bool(QByteArrayView)> &sink)
{
    Stream &s = *m_stream;
    if (s.failed)
        return false;
    const bool firstInput = !s.anyInput;
    s.anyInput = s.anyInput || !input.isEmpty();
    qsizetype offset = 0;
    while (offset < input.size()) {
        if (s.ended) {
            // Another gzip member follows the one that ended; nothing may follow a deflate stream.
            if (s.coding != ContentCoding::Gzip || inflateReset(&s.z) != Z_OK) {
                s.failed = true;
                return false;
            }
            s.ended = false;
        }
        const qsizetype chunk = std::min<qsizetype>(input.size() - offset, std::numeric_limits<uInt>::max());
        s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data() + offset));
        s.z.avail_in = uInt(chunk);
        // Until the input is used up and zlib holds back no output, or the stream ends.
        for (;;) {
            s.z.next_out = reinterpret_cast<Bytef *>(s.output.data());
            s.z.avail_out = uInt(s.output.size());
            const int status = inflate(&s.z, Z_NO_FLUSH);
            const qsizetype produced = s.output.size() - qsizetype(s.z.avail_out);
            if (status == Z_DATA_ERROR && s.coding == ContentCoding::Deflate && !s.triedRaw && firstInput
                && s.z.total_out == 0) {
                // Not the zlib format: the raw deflate data some servers send as "deflate".
                s.triedRaw = true;
                if (!s.start(kRawWindow)) {
                    s.failed = true;
                    return false;
                }
                return feed(input, sink);
            }
            // Z_BUF_ERROR only says that no progress was possible: more input is needed.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                s.failed = true;
                return false;
            }
            if (produced > 0 && !sink(QByteArrayView(s.output.constData(), produced))) {
                s.failed = true;
                return false;
            }
            s.ended = status == Z_STREAM_END;
            if (s.ended || status == Z_BUF_ERROR || (s.z.avail_in == 0 && s.z.avail_out > 0))
                break;
        }
        offset += chunk - qsizetype(s.z.avail_in);
        if (!s.ended && s.z.avail_in > 0) { // cannot happen: zlib stopped with input left
            s.failed = true;
            return false;
        }
    }
    return true;
}

bool ContentDecoder::isComplete() const
{
    return !m_stream->failed && m_stream->ended;
}

} // namespace pelumbra
