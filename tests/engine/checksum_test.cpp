/*
 * Tests checksum parsing and the file check. ExpectedChecksum::parse turns an "algorithm=hex
 * digest" text into an algorithm and digest, or into an error message. ChecksumCheck::start hashes
 * a file on another thread and reports progress and then one outcome through callbacks, while
 * ChecksumCheck::verify does the same work on the calling thread and watches a cancel flag. The
 * fixture writes a file of a little over three MiB so that progress arrives in several steps.
 */
#include "engine/checksum.h"
#include "support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace pelumbra;

namespace {

struct ParseCase
{
    const char *text;
    bool valid;
};

// Names are read in either letter case, with or without the hyphen, and a digest must have the
// length of its algorithm in hex digits. A digest without a name is refused, as are crc32 and an
// empty text.
const ParseCase kTexts[] = {
    {"sha-256=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", true},
    {"SHA256=E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", true},
    {"sha-1=da39a3ee5e6b4b0d3255bfef95601890afd80709", true},
    {"md5=d41d8cd98f00b204e9800998ecf8427e", true},
    {"sha-512=cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e", true},
    {"sha-256=e3b0c442", false},
    {"sha-1=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", false},
    {"sha-256=g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", false},
    {"crc32=00000000", false},
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", false},
    {"", false},
};

TEST(Checksum, ReadsAlgorithmAndDigest)
{
    for (const ParseCase &c : kTexts) {
        SCOPED_TRACE(c.text);
        const auto parsed = ExpectedChecksum::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(std::holds_alternative<ExpectedChecksum>(parsed), c.valid);
        // Every refusal must carry a non-empty explanation.
        if (const auto *error = std::get_if<QString>(&parsed)) {
            EXPECT_FALSE(error->isEmpty());
        }
    }
    // Parsing the upper-case, unhyphenated row and writing it back must give the first row's
    // lower-case, hyphenated form.
    const auto parsed = std::get<ExpectedChecksum>(ExpectedChecksum::parse(QString::fromLatin1(kTexts[1].text)));
    EXPECT_EQ(parsed.toString(), QString::fromLatin1(kTexts[0].text));
}

class ChecksumCheckTest : public ::testing::Test
{
protected:
    // A file of several blocks, so progress comes in steps.
    void SetUp() override
    {
        // 3 MiB plus 17 bytes, so the last block read is a partial one.
        m_content.resize(3 * 1024 * 1024 + 17);
        for (qsizetype i = 0; i < m_content.size(); ++i)
            m_content[i] = char(i * 31 % 251);
        path = m_folder.filePath(QStringLiteral("file.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(m_content), m_content.size());
    }

    ExpectedChecksum expected(QCryptographicHash::Algorithm algorithm) const
    {
        // The expected digest is computed from the bytes in memory, apart from the file reading
        // under test.
        return {algorithm, QCryptographicHash::hash(m_content, algorithm)};
    }

    // Runs a check on its thread and waits for its end.
    ChecksumOutcome run(const ExpectedChecksum &checksum, QList<qint64> *progress = nullptr)
    {
        // Carries the outcome from the check's completion callback back to this thread.
        std::promise<ChecksumOutcome> finished;
        ChecksumCheck check;
        check.start(
            path, checksum, [progress](qint64 done, qint64) { if (progress) progress->append(done); },
            [&finished](ChecksumOutcome outcome) { finished.set_value(outcome); });
        auto future = finished.get_future();
        // A check that does not finish is reported as a failure after 30 seconds.
        EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return future.get();
    }

    QString path;
    QByteArray m_content;

private:
    QTemporaryDir m_folder;
};

TEST_F(ChecksumCheckTest, EveryAlgorithmConfirmsTheRightFile)
{
    for (auto algorithm : {QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256,
                           QCryptographicHash::Sha512}) {
        SCOPED_TRACE(expected(algorithm).algorithmName().toStdString());
        QList<qint64> progress;
        const ChecksumOutcome outcome = run(expected(algorithm), &progress);
        EXPECT_TRUE(outcome.isMatch()) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.isEmpty());
        // At least four progress reports: the first at 0, the last at the full file size, never
        // decreasing.
        ASSERT_GE(progress.size(), 4);
        EXPECT_EQ(progress.first(), 0);
        EXPECT_EQ(progress.last(), m_content.size());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
}

TEST_F(ChecksumCheckTest, AMismatchSaysSoAndNamesBothDigests)
{
    ExpectedChecksum wrong = expected(QCryptographicHash::Sha256);
    // Flipping the lowest bit of the first byte makes the expected digest wrong by exactly one
    // bit.
    wrong.digest[0] = char(wrong.digest[0] ^ 1);
    const ChecksumOutcome outcome = run(wrong);
    EXPECT_EQ(outcome.kind, ChecksumOutcome::Kind::Mismatch);
    EXPECT_FALSE(outcome.isMatch());
    // The message must name the algorithm and give both the expected and the actual digest in hex.
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("SHA-256")));
    EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(wrong.digest.toHex())));
    EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(outcome.actualDigest.toHex())));
}

TEST_F(ChecksumCheckTest, AMissingFileIsNotConfirmed)
{
    // A file removed before the check gives Unreadable, not Mismatch.
    QFile::remove(path);
    const ChecksumOutcome outcome = run(expected(QCryptographicHash::Sha256));
    EXPECT_EQ(outcome.kind, ChecksumOutcome::Kind::Unreadable);
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST_F(ChecksumCheckTest, ACancelledCheckConfirmsNothing)
{
    std::atomic<bool> cancelled{false};
    // Cancelled after the first block: the rest is never read.
    const ChecksumOutcome outcome = ChecksumCheck::verify(
        path, expected(QCryptographicHash::Sha256),
        [&](qint64 done, qint64) { cancelled.store(done > 0); }, cancelled);
    EXPECT_EQ(outcome.kind, ChecksumOutcome::Kind::Cancelled);
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST_F(ChecksumCheckTest, DestroyingARunningCheckCancelsAndWaits)
{
    std::atomic<int> finished{0};
    {
        ChecksumCheck check;
        // The check is destroyed at the closing brace while SHA-512 hashing may still be running.
        check.start(path, expected(QCryptographicHash::Sha512), {}, [&](ChecksumOutcome) { ++finished; });
    }
    // Exactly one delivery: destroying the check neither drops the outcome nor sends it twice.
    EXPECT_EQ(finished.load(), 1) << "the outcome is delivered once, before the object is gone";
}

} // namespace
