/*
 * Decides whether a Content-Encoding names a compression the server applied only for the transfer,
 * or the file's own format. Three lowercase tables map header tokens, file-name endings and media
 * types to a ContentCoding. codingNamed reduces the header value to a single coding. judge checks
 * the media type and each file name against the tables only when that coding is known. of gathers
 * the Content-Encoding, Content-Disposition and Content-Type headers and the final URL's file name
 * from a response, then calls judge.
 */
#include "engine/contentencoding.h"

#include "engine/rangeprobe.h"
#include "engine/suggestedfilename.h"

#include <algorithm>
#include <optional>

namespace pelumbra {

namespace {

// Pairs a lowercase text with the coding it stands for; all three tables below use this one shape.
struct Named
{
    const char *name;
    ContentCoding coding;
};

// Content-Encoding tokens, lower case.
constexpr Named kCodings[] = {
    {"gzip", ContentCoding::Gzip},
    {"x-gzip", ContentCoding::Gzip},
    {"deflate", ContentCoding::Deflate},
    {"compress", ContentCoding::Compress},
    {"x-compress", ContentCoding::Compress},
    {"br", ContentCoding::Brotli},
    {"zstd", ContentCoding::Zstd},
    {"bzip2", ContentCoding::Bzip2},
    {"x-bzip2", ContentCoding::Bzip2},
    {"xz", ContentCoding::Xz},
    {"x-xz", ContentCoding::Xz},
};

// File name endings of files that are themselves compressed, lower case.
constexpr Named kSuffixes[] = {
    {".gz", ContentCoding::Gzip},
    {".tgz", ContentCoding::Gzip},
    {".gzip", ContentCoding::Gzip},
    {".svgz", ContentCoding::Gzip},
    {".z", ContentCoding::Compress},
    {".taz", ContentCoding::Compress},
    {".zz", ContentCoding::Deflate},
    {".zlib", ContentCoding::Deflate},
    {".br", ContentCoding::Brotli},
    {".zst", ContentCoding::Zstd},
    {".tzst", ContentCoding::Zstd},
    {".zstd", ContentCoding::Zstd},
    {".bz2", ContentCoding::Bzip2},
    {".tbz2", ContentCoding::Bzip2},
    {".tbz", ContentCoding::Bzip2},
    {".tb2", ContentCoding::Bzip2},
    {".xz", ContentCoding::Xz},
    {".txz", ContentCoding::Xz},
};

// Media types of compressed files (parameters removed, lower case). A type that names what is
// inside ("application/x-tar" for a .tar.gz) says nothing either way.
constexpr Named kTypes[] = {
    {"application/gzip", ContentCoding::Gzip},
    {"application/x-gzip", ContentCoding::Gzip},
    {"application/x-gunzip", ContentCoding::Gzip},
    {"application/gzipped", ContentCoding::Gzip},
    {"application/gzip-compressed", ContentCoding::Gzip},
    {"application/x-gzip-compressed", ContentCoding::Gzip},
    {"gzip/document", ContentCoding::Gzip},
    {"application/x-tgz", ContentCoding::Gzip},
    {"application/x-compressed-tar", ContentCoding::Gzip},
    {"image/svg+xml-compressed", ContentCoding::Gzip},
    {"application/x-compress", ContentCoding::Compress},
    {"application/x-tarz", ContentCoding::Compress},
    {"application/zlib", ContentCoding::Deflate},
    {"application/x-zlib", ContentCoding::Deflate},
    {"application/x-brotli", ContentCoding::Brotli},
    {"application/brotli", ContentCoding::Brotli},
    {"application/zstd", ContentCoding::Zstd},
    {"application/x-zstd", ContentCoding::Zstd},
    {"application/x-zstd-compressed-tar", ContentCoding::Zstd},
    {"application/x-bzip2", ContentCoding::Bzip2},
    {"application/x-bzip", ContentCoding::Bzip2},
    {"application/x-bzip-compressed-tar", ContentCoding::Bzip2},
    {"application/x-bzip2-compressed-tar", ContentCoding::Bzip2},
    {"application/x-xz", ContentCoding::Xz},
    {"application/x-xz-compressed-tar", ContentCoding::Xz},
};

bool namesFormat(const QString &fileName, ContentCoding coding)
{
    for (const Named &suffix : kSuffixes) {
        const QLatin1String ending(suffix.name);
        // The name must be longer than the ending, so a bare ".gz" is not taken as a gzip file,
        // while "archive.tar.gz" is. Only endings of the coding being judged count: a ".bz2" name
        // says nothing when the header says gzip.
        if (suffix.coding == coding && fileName.size() > ending.size() && fileName.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool typeIsFormat(const QString &contentType, ContentCoding coding)
{
    // Only the part before the first ';' is compared, trimmed and lowercased, so
    // "Application/GZIP; charset=binary" becomes "application/gzip".
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    for (const Named &known : kTypes) {
        if (known.coding == coding && type == QLatin1String(known.name))
            return true;
    }
    return false;
}

} // namespace

ContentCoding ContentEncoding::codingNamed(const QString &contentEncoding)
{
    std::optional<ContentCoding> found;
    // Each comma-separated token is read, for example "identity, gzip" gives Gzip, an empty value
    // gives Identity, and "foo" gives Other.
    for (const QString &part : contentEncoding.split(u',')) {
        const QString token = part.trimmed().toLower();
        if (token.isEmpty() || token == QLatin1String("identity"))
            continue;
        // Any second coding token ends the loop, even two known ones such as "gzip, br" or "gzip,
        // gzip".
        if (found)
            return ContentCoding::Other; // compressed twice: never a file's own format
        // A token starts as Other and becomes a known coding only if a table entry equals it, so
        // unknown tokens stay Other.
        found = ContentCoding::Other;
        for (const Named &known : kCodings) {
            if (token == QLatin1String(known.name))
                found = known.coding;
        }
    }
    return found.value_or(ContentCoding::Identity);
}

ContentEncoding ContentEncoding::judge(const QString &contentEncoding, const QString &contentType, const QStringList &fileNames)
{
    ContentEncoding result;
    result.coding = codingNamed(contentEncoding);
    // Identity and Other never count as the file's own format, so filesOwnFormat stays false;
    // isOnTheFly then holds for Other but not for Identity.
    if (result.coding == ContentCoding::Identity || result.coding == ContentCoding::Other)
        return result;
    // Either signal is enough: a matching media type, or any single name that carries an ending of
    // that coding.
    result.filesOwnFormat = typeIsFormat(contentType, result.coding)
        || std::any_of(fileNames.cbegin(), fileNames.cend(),
                       [&](const QString &name) { return namesFormat(name, result.coding); });
    return result;
}

ContentEncoding ContentEncoding::of(const platform::HttpResponse &response)
{
    // A missing header yields an empty string, which codingNamed reads as Identity.
    const QString encoding = RangeProbe::header(QStringLiteral("Content-Encoding"), response).value_or(QString());
    // Identity returns the default value at once, so the other headers are read only when there is
    // a coding to judge.
    if (codingNamed(encoding) == ContentCoding::Identity)
        return {};
    QStringList names;
    if (const auto disposition = RangeProbe::header(QStringLiteral("Content-Disposition"), response)) {
        if (const auto name = fileNameFromContentDisposition(disposition->toUtf8()))
            names.append(*name);
    }
    // The URL's file name is always added, even when it is empty; an empty name never matches,
    // because it is not longer than any ending.
    names.append(response.finalUrl.fileName());
    return judge(encoding, RangeProbe::header(QStringLiteral("Content-Type"), response).value_or(QString()), names);
}

} // namespace pelumbra
