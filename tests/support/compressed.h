#pragma once

#include <QByteArray>

#include <zlib.h>

namespace pelumbra::test {

// The framing zlib gives deflate data: gzip (a .gz file, Content-Encoding gzip), zlib (what
// Content-Encoding deflate names) or none (the raw data some servers send as deflate).
enum class Wrapping { Gzip,
                      Zlib,
                      Raw };

// `plain` compressed as a server or gzip would (empty when zlib refuses).
inline QByteArray compressed(const QByteArray &plain, Wrapping wrapping = Wrapping::Gzip)
{
    const int window = wrapping == Wrapping::Gzip ? 15 + 16 : (wrapping == Wrapping::Zlib ? 15 : -15);
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(plain.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace pelumbra::test
