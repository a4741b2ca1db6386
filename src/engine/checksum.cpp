/*
 * Parses an expected checksum written as ALGORITHM=HEX and checks a downloaded file against it on
 * a worker thread. ChecksumCheck::start runs verify on a std::thread. When the raw file mismatches
 * and a decoded form is given, verifyDecoded decodes the file with ContentDecoder into a second
 * file while hashing it. Progress and the outcome are reported through callbacks that run on that
 * worker thread. The destructor calls cancel() and then joins the thread, so the object outlives
 * the check.
 */
#include "engine/checksum.h"

#include "engine/contentdecoder.h"
#include "platform/language.h"

#include <QFile>

namespace pelumbra {

namespace {

struct AlgorithmName
{
    const char *key; // as written in the option, without the hyphen
    // The name used in messages. Lower-cased, it is what toString writes, for example "sha-256".
    const char *shown;
    QCryptographicHash::Algorithm algorithm;
};

// parse and algorithmName both search this table, and only these four algorithms are accepted.
constexpr AlgorithmName kAlgorithms[] = {
    {"md5", "MD5", QCryptographicHash::Md5},
    {"sha1", "SHA-1", QCryptographicHash::Sha1},
    {"sha256", "SHA-256", QCryptographicHash::Sha256},
    {"sha512", "SHA-512", QCryptographicHash::Sha512},
};

// Files are read in blocks of 1 MiB, and progress is reported once per block.
constexpr qint64 kBlockSize = 1024 * 1024;

ChecksumOutcome cancellation()
{
    return ChecksumOutcome{ChecksumOutcome::Kind::Cancelled, {}, translate("Checksum", "The checksum check was cancelled; the file is not confirmed.")};
}

ChecksumOutcome unreadable(const QFile &file)
{
    return {ChecksumOutcome::Kind::Unreadable, {}, translate("Checksum", "The file cannot be read to check its checksum: %1").arg(file.errorString())};
}

} // namespace

std::variant<ExpectedChecksum, QString> ExpectedChecksum::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    // The test on equals refuses both a missing "=" (-1) and an empty algorithm such as "=abc".
    if (equals <= 0)
        return translate("Checksum",
                         "“%1” is not a checksum: write the algorithm and the hexadecimal digest, for example sha-256=…")
            .arg(text);
    // The algorithm is lower-cased and its hyphens removed, so "SHA-256", "sha256" and "Sha-256"
    // all match "sha256".
    const QString key = trimmed.left(equals).toLower().remove(u'-');
    const QString hex = trimmed.mid(equals + 1).trimmed();
    for (const AlgorithmName &name : kAlgorithms) {
        if (key != QLatin1String(name.key))
            continue;
        const int length = QCryptographicHash::hashLength(name.algorithm);
        // The digit count comes from hashLength: SHA-256 has 32 bytes, so it needs 64 digits.
        bool isHex = hex.size() == length * 2;
        for (const QChar c : hex)
            isHex = isHex && c.isLetterOrNumber() && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!isHex)
            return translate("Checksum", "A %1 checksum is %2 hexadecimal digits; “%3” is not.")
                .arg(QLatin1String(name.shown))
                .arg(length * 2)
                .arg(hex);
        // The digest is kept as raw bytes, so the comparison in verify does not depend on the
        // letter case of the hex.
        return ExpectedChecksum{name.algorithm, QByteArray::fromHex(hex.toLatin1())};
    }
    return translate("Checksum", "Unknown checksum algorithm “%1”: use sha-256, sha-512, sha-1 or md5.")
        .arg(trimmed.left(equals));
}

QString ExpectedChecksum::algorithmName() const
{
    for (const AlgorithmName &name : kAlgorithms) {
        if (name.algorithm == algorithm)
            return QLatin1String(name.shown);
    }
    // The result is empty only for an algorithm that is not in kAlgorithms.
    return QString();
}

QString ExpectedChecksum::toString() const
{
    // The output is lower-case, such as "sha-256=ab…". parse reads it back because it drops the
    // hyphen.
    return algorithmName().toLower() + u'=' + QString::fromLatin1(digest.toHex());
}

ChecksumCheck::~ChecksumCheck()
{
    // Cancelling before the join makes a running check stop at its next block instead of reading
    // the rest of the file.
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void ChecksumCheck::start(const QString &path, const ExpectedChecksum &expected,
                          std::function<void(qint64, qint64)> onProgress, std::function<void(ChecksumOutcome)> onFinished,
                          std::optional<DecodedForm> decoded)
{
    // One check per object: a second start while the thread is still joinable trips this
    // assertion.
    Q_ASSERT(!m_thread.joinable());
    // The lambda captures copies of its inputs and of m_cancelled rather than this, so the worker
    // uses no member of the object.
    m_thread = std::thread([path, expected, onProgress = std::move(onProgress), onFinished = std::move(onFinished),
                            cancelled = m_cancelled, decoded = std::move(decoded)] {
        ChecksumOutcome outcome = verify(path, expected, onProgress, *cancelled);
        // The decoded form is tried only after a mismatch; an unreadable or cancelled first pass
        // is reported as it is.
        if (decoded && outcome.kind == ChecksumOutcome::Kind::Mismatch) {
            ChecksumOutcome second = verifyDecoded(path, expected, *decoded, onProgress, *cancelled);
            // Neither form matches: the file as sent is the one reported.
            if (second.kind != ChecksumOutcome::Kind::Mismatch)
                outcome = std::move(second);
        }
        // onFinished runs on the worker thread, not on the thread that called start.
        onFinished(std::move(outcome));
    });
}

ChecksumOutcome ChecksumCheck::verify(const QString &path, const ExpectedChecksum &expected,
                                      const std::function<void(qint64, qint64)> &onProgress, const std::atomic<bool> &cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file);
    const qint64 total = file.size();
    QCryptographicHash hash(expected.algorithm);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);
    for (;;) {
        // Cancellation is checked before each block, so it takes effect after at most one more
        // block of 1 MiB.
        if (cancelled.load())
            return cancellation();
        const qint64 read = file.read(block.data(), kBlockSize);
        if (read < 0)
            return unreadable(file);
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
        done += read;
        if (onProgress)
            onProgress(done, total);
    }
    const QByteArray actual = hash.result();
    if (actual == expected.digest)
        return {ChecksumOutcome::Kind::Match, actual, QString()};
    return {ChecksumOutcome::Kind::Mismatch, actual, mismatchMessage(expected, actual)};
}

ChecksumOutcome ChecksumCheck::verifyDecoded(const QString &path, const ExpectedChecksum &expected,
                                             const DecodedForm &decoded,
                                             const std::function<void(qint64, qint64)> &onProgress,
                                             const std::atomic<bool> &cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file);
    QFile target(decoded.path);
    // Truncate means any file already at decoded.path is overwritten. An open failure is reported
    // with the target's error text.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return unreadable(target);
    // Whatever ends the check other than a match leaves no decoded file behind.
    auto outcome = [&target](ChecksumOutcome result) {
        // A match still turns into Unreadable when the decoded file cannot be flushed.
        if (result.isMatch() && !target.flush())
            result = unreadable(target);
        if (!result.isMatch())
            target.remove();
        return result;
    };
    const qint64 total = file.size();
    QCryptographicHash hash(expected.algorithm);
    ContentDecoder decoder(decoded.coding);
    bool written = true;
    // The sink hashes the decoded bytes, writes them, and records in `written` whether the whole
    // write succeeded.
    const auto sink = [&](QByteArrayView bytes) {
        hash.addData(bytes);
        written = target.write(bytes.constData(), bytes.size()) == bytes.size();
        return written;
    };
    QByteArray block(kBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);
    bool decodes = true;
    for (;;) {
        if (cancelled.load())
            return outcome(cancellation());
        const qint64 read = file.read(block.data(), kBlockSize);
        if (read < 0)
            return outcome(unreadable(file));
        if (read == 0)
            break;
        // If feed returns false, the decoder has refused its input; the loop stops and the check
        // ends as a mismatch.
        decodes = decoder.feed(QByteArrayView(block.constData(), read), sink);
        // A write failure is checked before the decode result, so a disk error is reported as
        // Unreadable rather than as a mismatch.
        if (!written)
            return outcome(unreadable(target));
        if (!decodes)
            break;
        // done counts encoded bytes read, the same measure as total, which is the size of the file
        // as sent.
        done += read;
        if (onProgress)
            onProgress(done, total);
    }
    const QByteArray actual = hash.result();
    // A stream that ends before the decoder is complete counts as a mismatch, even when the hash
    // so far would agree.
    if (!decodes || !decoder.isComplete())
        return outcome({ChecksumOutcome::Kind::Mismatch, actual, mismatchMessage(expected, actual)});
    if (actual != expected.digest)
        return outcome({ChecksumOutcome::Kind::Mismatch, actual, mismatchMessage(expected, actual)});
    ChecksumOutcome match{ChecksumOutcome::Kind::Match, actual, QString()};
    // decoded tells the caller that the match is the decoded file written at decoded.path.
    match.decoded = true;
    return outcome(match);
}

QString ChecksumCheck::mismatchMessage(const ExpectedChecksum &expected, const QByteArray &actual)
{
    // The message gives both digests as lower-case hex, so the user can compare them directly.
    return translate("Checksum",
                     "The downloaded file does not match its %1 checksum (expected %2, got %3): it is damaged or not the "
                     "file that was announced.")
        .arg(expected.algorithmName(), QString::fromLatin1(expected.digest.toHex()),
             QString::fromLatin1(actual.toHex()));
}

} // namespace pelumbra
