#include "engine/checksum.h"

#include "platform/language.h"

#include <QFile>

namespace pelumbra {

namespace {

struct AlgorithmName
{
    const char *key; // as written in the option, without the hyphen
    const char *shown;
    QCryptographicHash::Algorithm algorithm;
};

constexpr AlgorithmName kAlgorithms[] = {
    {"md5", "MD5", QCryptographicHash::Md5},
    {"sha1", "SHA-1", QCryptographicHash::Sha1},
    {"sha256", "SHA-256", QCryptographicHash::Sha256},
    {"sha512", "SHA-512", QCryptographicHash::Sha512},
};

constexpr qint64 kBlockSize = 1024 * 1024;

} // namespace

std::variant<ExpectedChecksum, QString> ExpectedChecksum::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return translate("Checksum",
                         "“%1” is not a checksum: write the algorithm and the hexadecimal digest, for example sha-256=…")
            .arg(text);
    const QString key = trimmed.left(equals).toLower().remove(u'-');
    const QString hex = trimmed.mid(equals + 1).trimmed();
    for (const AlgorithmName &name : kAlgorithms) {
        if (key != QLatin1String(name.key))
            continue;
        const int length = QCryptographicHash::hashLength(name.algorithm);
        bool isHex = hex.size() == length * 2;
        for (const QChar c : hex)
            isHex = isHex && c.isLetterOrNumber() && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!isHex)
            return translate("Checksum", "A %1 checksum is %2 hexadecimal digits; “%3” is not.")
                .arg(QLatin1String(name.shown))
                .arg(length * 2)
                .arg(hex);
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
    return QString();
}

QString ExpectedChecksum::toString() const
{
    return algorithmName().toLower() + u'=' + QString::fromLatin1(digest.toHex());
}

ChecksumCheck::~ChecksumCheck()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void ChecksumCheck::start(const QString &path, const ExpectedChecksum &expected,
                          std::function<void(qint64, qint64)> onProgress, std::function<void(ChecksumOutcome)> onFinished)
{
    Q_ASSERT(!m_thread.joinable());
    m_thread = std::thread([path, expected, onProgress = std::move(onProgress), onFinished = std::move(onFinished),
                            cancelled = m_cancelled] { onFinished(verify(path, expected, onProgress, *cancelled)); });
}

ChecksumOutcome ChecksumCheck::verify(const QString &path, const ExpectedChecksum &expected,
                                      const std::function<void(qint64, qint64)> &onProgress, const std::atomic<bool> &cancelled)
{
    const auto cancellation = [] {
        return ChecksumOutcome{ChecksumOutcome::Kind::Cancelled, {}, translate("Checksum", "The checksum check was cancelled; the file is not confirmed.")};
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ChecksumOutcome::Kind::Unreadable, {}, translate("Checksum", "The file cannot be read to check its checksum: %1").arg(file.errorString())};
    const qint64 total = file.size();
    QCryptographicHash hash(expected.algorithm);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);
    for (;;) {
        if (cancelled.load())
            return cancellation();
        const qint64 read = file.read(block.data(), kBlockSize);
        if (read < 0)
            return {ChecksumOutcome::Kind::Unreadable, {}, translate("Checksum", "The file cannot be read to check its checksum: %1").arg(file.errorString())};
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

QString ChecksumCheck::mismatchMessage(const ExpectedChecksum &expected, const QByteArray &actual)
{
    return translate("Checksum",
                     "The downloaded file does not match its %1 checksum (expected %2, got %3): it is damaged or not the "
                     "file that was announced.")
        .arg(expected.algorithmName(), QString::fromLatin1(expected.digest.toHex()),
             QString::fromLatin1(actual.toHex()));
}

} // namespace pelumbra
