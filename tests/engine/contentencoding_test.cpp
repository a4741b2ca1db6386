// Content encodings as browsers treat them: a file compressed in its own right is kept as sent
// (sizes, ranges and all); only what the server compressed for the transfer is decoded.
#include "engine/checksum.h"
#include "engine/contentdecoder.h"
#include "engine/contentencoding.h"
#include "engineruns.h"
#include "support/compressed.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace pelumbra;
using namespace pelumbra::test;

namespace {

// Text that compresses well and decodes to more than one output buffer of the decoder.
QByteArray sampleText()
{
    QByteArray text;
    // Appends numbered lines until there are at least 600,000 bytes; the numbers keep lines
    // distinct while the repeated sentence keeps the text compressible.
    for (int line = 0; text.size() < 600'000; ++line)
        text += "line " + QByteArray::number(line) + ": the quick brown fox jumps over the lazy dog\n";
    return text;
}

// One row for ContentEncoding::judge: the Content-Encoding and Content-Type header values, the
// candidate file names, and the coding and on-the-fly verdict expected back.
struct JudgeCase
{
    const char *question;
    const char *encoding;
    const char *type;
    QStringList names; // Content-Disposition's, then the URL's
    ContentCoding coding;
    // True when the coding was applied for the transfer and must be undone; false when the
    // compressed bytes are the file itself.
    bool onTheFly;
};

// A type or file name that names the same compression as the coding makes the bytes the file
// itself. A different format, an unknown coding, two codings, or a name that merely ends in the
// letters makes it a transfer coding. identity is dropped from the list, and letter case and type
// parameters are ignored.
const JudgeCase kJudgeCases[] = {
    {"no Content-Encoding", "", "text/plain", {"notes.txt"}, ContentCoding::Identity, false},
    {"identity alone is no coding", "identity", "application/x-gzip", {"data.gz"}, ContentCoding::Identity, false},
    {"Apache's .gz: x-gzip with its own type", "x-gzip", "application/x-gzip", {"data.gz"}, ContentCoding::Gzip, false},
    {"Apache's .tar.gz: the type names what is inside, the name the format", "x-gzip", "application/x-tar", {"src-1.2.tar.gz"}, ContentCoding::Gzip, false},
    {"the name comes from Content-Disposition only", "gzip", "application/octet-stream", {"backup.TGZ", "download"}, ContentCoding::Gzip, false},
    {"only the type says so, letter case and parameters aside", "GZIP", "Application/GZip; name=x", {"get"}, ContentCoding::Gzip, false},
    {"a gzip-compressed SVG", "gzip", "image/svg+xml", {"icon.svgz"}, ContentCoding::Gzip, false},
    {"a text compressed for the transfer", "gzip", "text/plain; charset=utf-8", {"notes.txt"}, ContentCoding::Gzip, true},
    {"a page compressed for the transfer", "deflate", "text/html", {"index.html"}, ContentCoding::Deflate, true},
    {"a name that merely ends in the letters", "gzip", "", {"catalogz"}, ContentCoding::Gzip, true},
    {"a compressed file's name inside another name", "gzip", "text/plain", {"data.gz.txt"}, ContentCoding::Gzip, true},
    {"an extension alone is no name", "gzip", "", {".gz"}, ContentCoding::Gzip, true},
    {"a .gz compressed again with another coding", "br", "application/gzip", {"data.gz"}, ContentCoding::Brotli, true},
    {"compressed twice", "gzip, gzip", "application/gzip", {"data.gz"}, ContentCoding::Other, true},
    {"identity beside gzip", "identity, gzip", "", {"data.gz"}, ContentCoding::Gzip, false},
    {"an unknown coding", "aes128gcm", "", {"data.gz"}, ContentCoding::Other, true},
    {"compress and .Z", "x-compress", "", {"old.tar.Z"}, ContentCoding::Compress, false},
    {"compress and its type", "compress", "application/x-compress", {"old"}, ContentCoding::Compress, false},
    {"deflate and a zlib file", "deflate", "", {"blob.zz"}, ContentCoding::Deflate, false},
    {"brotli and .br", "br", "", {"bundle.js.br"}, ContentCoding::Brotli, false},
    {"zstd and .tzst", "zstd", "", {"rootfs.tzst"}, ContentCoding::Zstd, false},
    {"zstd and its type", "zstd", "application/zstd", {"rootfs"}, ContentCoding::Zstd, false},
    {"bzip2 and .tbz2", "x-bzip2", "", {"ports.tbz2"}, ContentCoding::Bzip2, false},
    {"xz and .txz", "xz", "application/x-xz", {"base.txz"}, ContentCoding::Xz, false},
    {"gzip is not the format of a .bz2", "gzip", "application/x-bzip2", {"ports.tar.bz2"}, ContentCoding::Gzip, true},
};

TEST(ContentEncodingJudge, TheFilesOwnFormatIsKeptWhatTheServerCompressedIsDecoded)
{
    for (const JudgeCase &c : kJudgeCases) {
        SCOPED_TRACE(c.question);
        const ContentEncoding judged
            = ContentEncoding::judge(QString::fromLatin1(c.encoding), QString::fromLatin1(c.type), c.names);
        EXPECT_EQ(int(judged.coding), int(c.coding));
        EXPECT_EQ(judged.isOnTheFly(), c.onTheFly);
    }
}

// Real answers: the probe and the span workers read the same headers and the final URL.
class ContentEncodingAnswers : public ::testing::Test
{
protected:
    // Every test writes its part file into this folder, so a folder that could not be created
    // stops the test at once.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Serves `content` at `path` with ranges, every answer carrying `headers`; "/latest"
    // redirects there.
    void serve(const QByteArray &path, const QByteArray &content, const HeaderList &headers,
               const QByteArray &disposition = {})
    {
        // The tag given here matches the one runWorker passes to SegmentWorker.
        ServedFile file{content, true, "\"gz1\""};
        file.contentDisposition = disposition;
        server.serve(path, file);
        // Replaces the server's hook, so each serve call in a loop takes over every answer.
        // /latest gets a 302 to path, and any other target gets the file reply with headers added
        // on top.
        server.setHook([this, path, headers](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            if (request.target == "/latest") {
                ScriptedReply moved;
                moved.status = 302;
                moved.setHeader("Location", path);
                return moved;
            }
            // fileReply builds the ordinary answer for the served file, range handling included,
            // before the extra headers overwrite or join its own.
            ScriptedReply reply = server.fileReply(request);
            for (const auto &[name, value] : headers)
                reply.setHeader(name, value);
            return reply;
        });
    }

    // Each worker run writes to this one part file, so part() reads only the most recent run's
    // bytes.
    QString partPath() const { return m_folder.filePath(QStringLiteral("part-0.tmp")); }
    QByteArray part() const
    {
        QFile file(partPath());
        // A part that was never written reads as empty, which is what the failing cases expect.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One worker run, decoding on request (engineruns.h has no decoding worker).
    std::optional<TransferFailure> runWorker(const QUrl &url, const ByteSpan &span, std::optional<qint64> total,
                                             bool useRange, bool decode)
    {
        // A part left over from an earlier case must not be counted in this one.
        QFile::remove(partPath());
        SegmentWorker worker(*httpClient(), url, span, total, partPath(), useRange, QStringLiteral("\"gz1\""),
                             std::nullopt, [](qint64) {});
        worker.setDecodeContent(decode);
        // Shared ownership keeps the promise alive for the callback even if this function has
        // already returned after a timeout.
        auto promise = std::make_shared<std::promise<std::optional<TransferFailure>>>();
        auto future = promise->get_future();
        worker.run([promise](std::optional<TransferFailure> failure) { promise->set_value(std::move(failure)); });
        // On timeout the worker is cancelled and a cancellation is returned, so a stuck worker
        // fails one case rather than hanging the run.
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the worker did not complete";
            worker.cancel();
            return TransferFailure::cancelled();
        }
        return future.get();
    }

    ScriptedServer server;

private:
    QTemporaryDir m_folder;
};

TEST_F(ContentEncodingAnswers, ACompressedFileIsAnOrdinaryFileWithItsSizeAndRanges)
{
    // The gzip bytes are what the server sends; these cases treat them as the file's own content.
    const QByteArray gz = compressed(sampleText());
    struct Case
    {
        const char *question;
        QByteArray served;
        QByteArray asked;
        HeaderList headers;
        QByteArray disposition;
    };
    // Three ways of recognizing a compressed file: by its URL name and type, by a
    // Content-Disposition filename, and by the path a redirect from /latest ends at.
    const Case cases[] = {
        {"Apache's .gz", "/pub/data.gz", "/pub/data.gz", {{"Content-Encoding", "x-gzip"}, {"Content-Type", "application/x-gzip"}}},
        {"named by Content-Disposition", "/download", "/download", {{"Content-Encoding", "gzip"}}, "attachment; filename=\"logs.tgz\""},
        {"named by the redirect's target", "/pub/release-2.tar.gz", "/latest", {{"Content-Encoding", "gzip"}, {"Content-Type", "application/x-tar"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        serve(c.served, gz, c.headers, c.disposition);
        // The probe must report the gzip bytes' own size and range support, and must not mark the
        // content as encoded.
        const ProbeOutcome outcome = probeOnce(server.url(c.asked));
        const auto *result = std::get_if<ProbeResult>(&outcome);
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->contentEncoded);
        EXPECT_EQ(result->totalBytes, gz.size());
        EXPECT_TRUE(result->supportsRanges);

        // A span from the middle of the file: the bytes as sent, undecoded.
        const ByteSpan span{1, 100, 1099};
        // A span ending at byte 1099 from byte 100 gives the 1000 bytes gz.mid(100, 1000),
        // compressed and exactly as sent.
        EXPECT_EQ(runWorker(server.url(c.asked), span, gz.size(), true, false), std::nullopt);
        EXPECT_TRUE(part() == gz.mid(100, 1000));
    }
}

TEST_F(ContentEncodingAnswers, WhatTheServerCompressedIsDecodedOrKeptAsSentOnOneConnectionOnly)
{
    const QByteArray text = sampleText();
    const QByteArray gz = compressed(text);
    // A server that compresses every answer whatever it is asked, and ignores ranges.
    server.setHook([&gz](const ReceivedRequest &) -> std::optional<ScriptedReply> {
        ScriptedReply reply;
        reply.body = gz;
        reply.setHeader("Content-Encoding", "gzip");
        reply.setHeader("Content-Type", "text/plain; charset=utf-8");
        return reply;
    });
    const QUrl url = server.url("/notes.txt");
    const ProbeOutcome outcome = probeOnce(url);
    const auto *result = std::get_if<ProbeResult>(&outcome);
    ASSERT_NE(result, nullptr);
    // For an answer encoded for the transfer, the probe reports gzip but neither a total size nor
    // range support.
    EXPECT_TRUE(result->contentEncoded);
    EXPECT_EQ(int(result->coding), int(ContentCoding::Gzip));
    EXPECT_EQ(result->totalBytes, std::nullopt);
    EXPECT_FALSE(result->supportsRanges);

    struct Case
    {
        const char *question;
        bool useRange;
        bool decode;
        std::optional<qint64> total;
        std::optional<TransferError> failure;
        QByteArray part;
    };
    // Without a range or a known size, the worker keeps the decoded text or the gzip bytes, as the
    // run asks. With a total the probe saw, or with a range, the encoded answer fails with
    // unexpectedEncoding and nothing is kept.
    const Case cases[] = {
        {"decoded when the run asks", false, true, std::nullopt, std::nullopt, text},
        {"kept as sent for a checksum to decide", false, false, std::nullopt, std::nullopt, gz},
        {"never taken for a file whose size the probe saw uncompressed", false, false, text.size(), TransferError::unexpectedEncoding(), {}},
        {"never taken for a range", true, false, text.size(), TransferError::unexpectedEncoding(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        // With a range the span asks for bytes 0 to 999; without one its end is left open.
        const ByteSpan span{0, 0, c.useRange ? std::optional<qint64>(999) : std::nullopt};
        const std::optional<TransferFailure> failure = runWorker(url, span, c.total, c.useRange, c.decode);
        // A run without failure maps to nullopt, so one comparison covers both success and the
        // expected error.
        EXPECT_EQ(failure ? failure->transferError() : std::nullopt, c.failure);
        EXPECT_TRUE(part() == c.part) << part().size();
    }
}

// decodes is true when the whole body must decode to sampleText() and leave the decoder complete.
struct DecodeCase
{
    const char *question;
    ContentCoding coding;
    QByteArray body;
    bool decodes;
};

TEST(ContentDecoder, UndoesEachFramingPieceByPiece)
{
    const QByteArray text = sampleText();
    const QByteArray gz = compressed(text);
    // Covers concatenated gzip members, zlib and raw deflate. Four bodies must fail: one cut short
    // by 9 bytes, one with a byte overwritten in the middle, plain text, and bytes trailing a
    // finished deflate stream.
    const DecodeCase cases[] = {
        {"gzip", ContentCoding::Gzip, gz, true},
        {"gzip of several members, as gzip writes them", ContentCoding::Gzip,
         compressed(text.left(1000)) + compressed(text.mid(1000)), true},
        {"deflate in the zlib format", ContentCoding::Deflate, compressed(text, Wrapping::Zlib), true},
        {"deflate without a header, as some servers send it", ContentCoding::Deflate, compressed(text, Wrapping::Raw), true},
        {"cut short", ContentCoding::Gzip, gz.chopped(9), false},
        {"one byte damaged", ContentCoding::Gzip, QByteArray(gz).replace(gz.size() / 2, 1, "\x55"), false},
        {"not compressed at all", ContentCoding::Gzip, text, false},
        {"something after a deflate stream", ContentCoding::Deflate, compressed(text, Wrapping::Zlib) + "xyz", false},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.question);
        // Each body is fed twice: in 7-byte pieces, so headers and blocks are split across calls,
        // and in a single piece.
        for (const qsizetype piece : {qsizetype(7), c.body.size()}) {
            ContentDecoder decoder(c.coding);
            QByteArray out;
            bool fed = true;
            // Feeding stops at the first refused piece; the last slice is shorter whenever the
            // body size is not a multiple of the piece size.
            for (qsizetype at = 0; fed && at < c.body.size(); at += piece) {
                fed = decoder.feed(QByteArrayView(c.body).sliced(at, std::min(piece, c.body.size() - at)), [&out](QByteArrayView bytes) {
                    out.append(bytes);
                    return true;
                });
            }
            // Success needs every piece accepted and the stream complete; either a refused piece
            // or an unfinished stream counts as failure.
            EXPECT_EQ(fed && decoder.isComplete(), c.decodes) << "pieces of " << piece;
            if (c.decodes) {
                EXPECT_TRUE(out == text);
            }
        }
    }
}

TEST(ContentDecoder, TheChecksumDecidesBetweenTheBytesAsSentAndTheirDecodedForm)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray text = sampleText();
    const QByteArray gz = compressed(text);
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    const QString decodedPath = path + QStringLiteral(".decoded");
    const auto sha256 = [](const QByteArray &bytes) {
        return ExpectedChecksum{QCryptographicHash::Sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
    };
    struct Case
    {
        const char *question;
        QByteArray onDisk;
        ExpectedChecksum expected;
        ChecksumOutcome::Kind kind;
        bool decoded;
    };
    // A checksum of the bytes as sent keeps the file as it is, while one of the decoded text also
    // writes decodedPath. With neither, the outcome is Mismatch and nothing decoded is left
    // behind; plain text presented as gzip also ends in Mismatch.
    const Case cases[] = {
        {"the bytes as sent match: kept", gz, sha256(gz), ChecksumOutcome::Kind::Match, false},
        {"the decoded bytes match: decoded", gz, sha256(text), ChecksumOutcome::Kind::Match, true},
        {"neither matches", gz, sha256("other"), ChecksumOutcome::Kind::Mismatch, false},
        {"not compressed after all, and no match", text, sha256("other"), ChecksumOutcome::Kind::Mismatch, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.onDisk), c.onDisk.size());
        file.close();
        auto promise = std::make_shared<std::promise<ChecksumOutcome>>();
        auto future = promise->get_future();
        {
            ChecksumCheck check;
            check.start(
                path, c.expected, {}, [promise](ChecksumOutcome outcome) { promise->set_value(std::move(outcome)); },
                DecodedForm{ContentCoding::Gzip, decodedPath});
            ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        }
        const ChecksumOutcome outcome = future.get();
        EXPECT_EQ(outcome.kind, c.kind) << outcome.message.toStdString();
        EXPECT_EQ(outcome.decoded, c.decoded);
        // A decoded file exists only when the decoded form was the one that matched.
        EXPECT_EQ(QFileInfo::exists(decodedPath), c.decoded);
        if (c.kind == ChecksumOutcome::Kind::Mismatch) {
            // The usual failure, about the file as it was sent.
            EXPECT_EQ(outcome.actualDigest, QCryptographicHash::hash(c.onDisk, QCryptographicHash::Sha256));
            // The mismatch message is exactly the one mismatchMessage builds from the expected
            // checksum and the digest of the file as sent.
            EXPECT_EQ(outcome.message, ChecksumCheck::mismatchMessage(c.expected, outcome.actualDigest));
        }
        if (c.decoded) {
            QFile decoded(decodedPath);
            ASSERT_TRUE(decoded.open(QIODevice::ReadOnly));
            EXPECT_TRUE(decoded.readAll() == text);
            // Removed so the next case starts with no decoded file present.
            decoded.remove();
        }
        QFile sent(path);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sent.readAll() == c.onDisk) << "the file as sent is never touched";
    }
}

} // namespace
