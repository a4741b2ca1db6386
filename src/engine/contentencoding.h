#pragma once

#include "platform/httptypes.h"

#include <QString>
#include <QStringList>

namespace pelumbra {

// The compression a Content-Encoding names (its "x-" aliases included).
enum class ContentCoding {
    Identity, // none, or only "identity"
    Gzip,
    Deflate, // the zlib format, whatever its name says
    Compress,
    Brotli,
    Zstd,
    Bzip2,
    Xz,
    Other, // an unknown coding, or several in a row
};

// What a Content-Encoding says about the bytes of an answer, as browsers read it: a file that
// is itself compressed in that format (its name or its type says so: a .tar.gz sent with
// "Content-Encoding: gzip") is the bytes as sent; otherwise the server compressed the file for
// the transfer, and neither its lengths nor its ranges are the file's.
struct ContentEncoding
{
    ContentCoding coding = ContentCoding::Identity;
    bool filesOwnFormat = false; // the coding is the file's own format: nothing to decode

    // The server compressed the file for the transfer: the file is the decoded body.
    bool isOnTheFly() const { return coding != ContentCoding::Identity && !filesOwnFormat; }

    // Judged from the Content-Encoding value, the Content-Type value and the names the file
    // goes by (Content-Disposition's, the last part of the final URL's path).
    static ContentEncoding judge(const QString &contentEncoding, const QString &contentType, const QStringList &fileNames);
    // The same from an answer's headers and final URL.
    static ContentEncoding of(const platform::HttpResponse &response);
    // The coding of one Content-Encoding value ("gzip", "x-gzip", "identity, gzip").
    static ContentCoding codingNamed(const QString &contentEncoding);
    // The codings this program decodes itself (zlib's), after the download.
    static bool canDecode(ContentCoding coding) { return coding == ContentCoding::Gzip || coding == ContentCoding::Deflate; }
};

} // namespace pelumbra
