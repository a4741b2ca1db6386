#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

namespace pelumbra {

// The digest a file should have, as given with a download: "sha-256=HEX" (also sha-1, sha-512
// and md5; "sha256" and capitals are taken too).
struct ExpectedChecksum
{
    QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha256;
    QByteArray digest; // raw bytes

    // The checksum, or a readable reason why the text is not one.
    static std::variant<ExpectedChecksum, QString> parse(const QString &text);
    // "SHA-256" and so on, as shown to the user.
    QString algorithmName() const;
    // The form `parse` reads, "sha-256=<lower-case hex>".
    QString toString() const;

    friend bool operator==(const ExpectedChecksum &, const ExpectedChecksum &) = default;
};

// How a check ended. Only `Match` means the file is the expected one; every other outcome leaves
// the file unconfirmed and must not be shown as a good download.
struct ChecksumOutcome
{
    enum class Kind { Match,
                      Mismatch,
                      Unreadable,
                      Cancelled };
    Kind kind = Kind::Cancelled;
    QByteArray actualDigest; // set for Match and Mismatch
    QString message;         // readable, empty for Match

    bool isMatch() const { return kind == Kind::Match; }
};

// Reads a finished file and compares its digest with the expected one, on a thread of its own,
// reporting how far it got. The object owns that thread: destroying it cancels and waits.
class ChecksumCheck
{
public:
    ChecksumCheck() = default;
    ~ChecksumCheck();
    ChecksumCheck(const ChecksumCheck &) = delete;
    ChecksumCheck &operator=(const ChecksumCheck &) = delete;

    // `onProgress(done, total)` and then `onFinished` exactly once, both on the check's thread
    // (post them to the main thread). One call per object.
    void start(const QString &path, const ExpectedChecksum &expected,
               std::function<void(qint64 done, qint64 total)> onProgress, std::function<void(ChecksumOutcome)> onFinished);

    // Thread-safe; the check then ends with `Cancelled` unless it has already ended.
    void cancel() { m_cancelled->store(true); }

    // The same work on the calling thread (what the thread runs).
    static ChecksumOutcome verify(const QString &path, const ExpectedChecksum &expected,
                                  const std::function<void(qint64, qint64)> &onProgress, const std::atomic<bool> &cancelled);

    // The text shown when the digests differ.
    static QString mismatchMessage(const ExpectedChecksum &expected, const QByteArray &actual);

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

} // namespace pelumbra
