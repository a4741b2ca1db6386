// Whole transfers of compressed answers: a file compressed in its own right is kept as sent,
// what the server compressed for the transfer is decoded, and a checksum decides between the two.
#include "transferbed.h"

#include "engine/checksum.h"
#include "support/compressed.h"
#include "support/printers.h"

#include <QCryptographicHash>
#include <QDirIterator>

namespace pelumbra::test {
namespace {

// Adds the compressed bodies and server hooks that the content-encoding cases share on top of the
// transfer fixture.
class ContentEncodingRuns : public TransferBed
{
protected:
    // Text that compresses well.
    static QByteArray text()
    {
        QByteArray text;
        // Repeated lines until at least 400,000 bytes, so the compressed and decoded sizes differ
        // by a wide margin and a count of the wrong form shows.
        for (int line = 0; text.size() < 400'000; ++line)
            text += "entry " + QByteArray::number(line) + ": nothing to report\n";
        return text;
    }

    // A server that compresses every answer although asked not to, ranges ignored.
    void compressEveryAnswer(const QByteArray &body, const QByteArray &coding)
    {
        // The hook takes copies of the body and coding, and it answers every request, the probe
        // included, with the whole body, whatever range was asked for.
        server.setHook([body, coding](const ReceivedRequest &) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            reply.body = body;
            reply.setHeader("Content-Encoding", coding);
            reply.setHeader("Content-Type", "text/plain; charset=utf-8");
            return reply;
        });
    }

    // Files the downloads folder holds, its own subfolders aside.
    QStringList downloadedNames() const
    {
        // The listing does not descend into subfolders; Hidden and System include files a plain
        // listing would skip, so a stray decoded copy or part file still shows.
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(ContentEncodingRuns, ACompressedFileIsKeptAsSentAndDownloadedInRangesLikeAnyFile)
{
    const QByteArray gz = compressed(randomBytes(1'500'000));
    serve("/pub/data.tar.gz", gz);
    // fileReply keeps honouring ranges, so each range answer carries the coding header while its
    // bytes stay a slice of the .gz file.
    server.setHook([this](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        reply.setHeader("Content-Encoding", "x-gzip"); // as Apache labels a .gz
        reply.setHeader("Content-Type", "application/x-gzip");
        return reply;
    });
    startManager();
    const QUuid id = add(server.url("/pub/data.tar.gz"));

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("data.tar.gz"))) == gz);
    // The total is the size of the compressed file, so nothing was decoded.
    EXPECT_EQ(current(id).totalBytes, gz.size());
    EXPECT_GT(current(id).spans.size(), 1);
    EXPECT_GT(rangeStarts().size(), 1) << "over several ranges";
}

TEST_F(ContentEncodingRuns, AFileTheServerCompressesForTheTransferIsDecoded)
{
    const QByteArray plain = text();
    compressEveryAnswer(compressed(plain), "gzip");
    startManager();
    const QUuid id = add(server.url("/notes.txt"));

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("notes.txt"))) == plain);
    // The count is of decoded bytes, not of the compressed bytes the server sent.
    EXPECT_EQ(current(id).receivedBytes, plain.size());
    // Every request asked for no encoding, and the server encoded anyway.
    for (const ReceivedRequest &request : server.requests())
        EXPECT_EQ(request.header("Accept-Encoding"), "identity");
}

TEST_F(ContentEncodingRuns, TheChecksumDecidesBetweenTheBytesAsSentAndTheirDecodedForm)
{
    const QByteArray plain = text();
    const QByteArray gz = compressed(plain);
    const QByteArray deflated = compressed(plain, Wrapping::Raw);
    const auto sha256 = [](const QByteArray &bytes) {
        return QStringLiteral("sha-256=") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    struct Case
    {
        const char *question;
        QByteArray coding;
        QByteArray sent;
        QString checksum;
        // Where a case has no file, the checksum matches neither form of the bytes.
        std::optional<QByteArray> file; // none: the transfer fails, nothing is placed
    };
    const Case cases[] = {
        {"the checksum of the bytes as sent keeps them", "gzip", gz, sha256(gz), gz},
        {"the checksum of the decoded bytes decodes them", "gzip", gz, sha256(plain), plain},
        {"deflate without a header, decoded the same way", "deflate", deflated, sha256(plain), plain},
        {"neither matches: the usual checksum failure", "gzip", gz, sha256("something else"), std::nullopt},
    };
    // One manager serves every case; each case installs its own hook before it adds its transfer.
    startManager();
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        compressEveryAnswer(c.sent, c.coding);
        // Numbered names keep the cases' files apart; the failing fourth case places nothing, so
        // the final listing holds only the first three names.
        const QString name = QStringLiteral("notes-%1.txt").arg(++number);
        TransferChoices choices;
        choices.checksum = c.checksum;
        manager->holdQueue(true);
        // The dereference assumes addTransfer returned an id for this link.
        const QUuid id = *manager->addTransfer(server.url("/" + name.toLatin1()).toString(), choices, 0);
        manager->holdQueue(false); // the queue starts it

        if (c.file) {
            ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
            EXPECT_TRUE(fileContent(downloaded(name)) == *c.file);
            EXPECT_EQ(current(id).receivedBytes, c.file->size());
        } else {
            ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
            // The failure must name the digest of the bytes as sent, not of their decoded form.
            const QString actual = QString::fromLatin1(QCryptographicHash::hash(c.sent, QCryptographicHash::Sha256).toHex());
            EXPECT_TRUE(current(id).errorMessage.value_or(QString()).contains(actual))
                << "names the digest of the file as sent: " << current(id).errorMessage.value_or(QString()).toStdString();
            EXPECT_FALSE(QFileInfo::exists(downloaded(name)));
        }
        // The part folder is removed only after the run has ended, so the check waits for that
        // first.
        ASSERT_TRUE(waitForRunsToEnd());
        EXPECT_FALSE(QFileInfo::exists(partFolder(id))) << "no decoded copy or part is left behind";
    }
    // Only the placed files: no decoded copy beside them.
    EXPECT_EQ(downloadedNames(), (QStringList{QStringLiteral("notes-1.txt"), QStringLiteral("notes-2.txt"), QStringLiteral("notes-3.txt")}));
}

} // namespace
} // namespace pelumbra::test
