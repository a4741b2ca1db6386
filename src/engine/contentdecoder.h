#pragma once

#include "engine/contentencoding.h"

#include <QByteArrayView>

#include <functional>
#include <memory>

namespace pelumbra {

// Undoes the gzip or deflate coding of a body kept as sent, block by block (zlib). gzip takes
// a file of several members, as gzip itself does; deflate takes the zlib format and, as libcurl
// does, the raw one some servers send under that name.
class ContentDecoder
{
public:
    // `coding` is one ContentEncoding::canDecode accepts.
    explicit ContentDecoder(ContentCoding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Decodes the next bytes of the body and hands what they decode to in pieces to `sink`.
    // False when the bytes are not of that coding (the decoder is then spent), or when `sink`
    // returned false.
    bool feed(QByteArrayView input, const std::function<bool(QByteArrayView)> &sink);
    // True when what was fed ends exactly where a complete stream ends.
    bool isComplete() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

} // namespace pelumbra
