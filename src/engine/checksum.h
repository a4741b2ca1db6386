#pragma once

#include "engine/contentencoding.h"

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
    bool decoded = false;    // the match is the file's decoded form (DecodedForm::path)

    bool isMatch() const { return kind == Kind::Match; }
};

// A file kept as sent although the server compressed it for the transfer: the checksum decides
// whether the file is those bytes or their decoded form, written to `path` when they do not match.
struct DecodedForm
{
    ContentCoding coding = ContentCoding::Gzip; // one ContentEncoding::canDecode accepts
    QString path;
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
    // (post them to the main thread). With `decoded`, a file that does not match is decoded
    // and its decoded form checked as well (progress starts over for that pass): a match there
    // is `Match` with `decoded` set, the decoded file left at its path; otherwise that file is
    // gone and the outcome is the one of the file as sent. One call per object.
    void start(const QString &path, const ExpectedChecksum &expected,
               std::function<void(qint64 done, qint64 total)> onProgress, std::function<void(ChecksumOutcome)> onFinished,
               std::optional<DecodedForm> decoded = std::nullopt);

    // Thread-safe; the check then ends with `Cancelled` unless it has already ended.
    void cancel() { m_cancelled->store(true); }

    // The same work on the calling thread (what the thread runs).
    static ChecksumOutcome verify(const QString &path, const ExpectedChecksum &expected,
                                  const std::function<void(qint64, qint64)> &onProgress, const std::atomic<bool> &cancelled);

    // Decodes the file at `path` into `decoded.path` and compares the decoded bytes' digest:
    // `Match` (decoded), `Mismatch` also when the file is not of that coding, `Unreadable` when
    // either file fails. The decoded file stays only on a match.
    static ChecksumOutcome verifyDecoded(const QString &path, const ExpectedChecksum &expected, const DecodedForm &decoded,
                                         const std::function<void(qint64, qint64)> &onProgress,
                                         const std::atomic<bool> &cancelled);

    // The text shown when the digests differ.
    static QString mismatchMessage(const ExpectedChecksum &expected, const QByteArray &actual);

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

} // namespace pelumbra
