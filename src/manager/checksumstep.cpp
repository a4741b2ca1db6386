// The checksum check of a run: the joined file is read on a thread of its own and compared with
// the digest the transfer was given, before the file is placed. A file that does not match is
// never placed: it is deleted with the parts it was joined from, and the transfer fails.
#include "engine/checksum.h"
#include "manager/logging.h"
#include "manager/partlayout.h"
#include "manager/runhost.h"
#include "manager/transferrun.h"
#include "manager/transferstore.h"
#include "platform/language.h"

#include <QFile>
#include <QFileInfo>

namespace pelumbra {

bool TransferRun::checksumChecked(const DownloadItem &record, const QString &stagedPath)
{
    if (!record.choices.checksum || m_checksumMatched)
        return true;
    const auto parsed = ExpectedChecksum::parse(*record.choices.checksum);
    if (const QString *why = std::get_if<QString>(&parsed)) {
        fail(*why);
        return false;
    }
    qCDebug(lcManager) << "run" << m_id << "checking the file's checksum";
    m_state = State::Verifying;
    m_verified = {0, QFileInfo(stagedPath).size()};
    m_checksum = std::make_unique<ChecksumCheck>();
    // Told on the check's thread for every block read: passed on once per whole percent.
    auto onProgress = [mailbox = m_mailbox, shown = std::make_shared<int>(-1)](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent == *shown)
            return;
        *shown = percent;
        mailbox->post([done, total](TransferRun *run) {
            run->m_verified = {done, total};
            TransferStore &store = run->m_host.store();
            if (const std::optional<int> row = store.index(run->m_id))
                store.update(*row, store.items().at(*row)); // the row shows the new fraction
        });
    };
    // A body the server compressed for the transfer was kept as sent: decoded beside it when
    // the bytes as sent do not match.
    std::optional<DecodedForm> decoded;
    if (m_keptEncoded)
        decoded = DecodedForm{*m_keptEncoded, stagedPath + QStringLiteral(".decoded")};
    m_checksum->start(
        stagedPath, std::get<ExpectedChecksum>(parsed), std::move(onProgress),
        [mailbox = m_mailbox, stagedPath](ChecksumOutcome outcome) {
            mailbox->post([outcome = std::move(outcome), stagedPath](TransferRun *run) {
                run->checksumEnded(outcome, stagedPath);
            });
        },
        decoded);
    return false;
}

void TransferRun::checksumEnded(const ChecksumOutcome &outcome, const QString &stagedPath)
{
    m_checksum.reset();
    m_state = State::Joining;
    const QString decodedPath = stagedPath + QStringLiteral(".decoded");
    if (outcome.isMatch() && !m_cancelled) {
        m_checksumMatched = true;
        if (outcome.decoded) {
            // The decoded form is the file; the bytes as sent go like a staged copy would.
            qCDebug(lcManager) << "run" << m_id << "the decoded file matches its checksum";
            if (stagedPath != m_joinedPath)
                QFile::remove(stagedPath);
            joinEnded(decodedPath);
        } else {
            joinEnded(stagedPath);
        }
        releaseParts();
        return;
    }
    if (outcome.decoded)
        QFile::remove(decodedPath); // matched, but the run was cancelled meanwhile
    if (stagedPath != m_joinedPath)
        QFile::remove(stagedPath);
    if (outcome.kind == ChecksumOutcome::Kind::Mismatch) {
        qCDebug(lcManager) << "run" << m_id << "checksum mismatch";
        // The parts hold the same wrong bytes: a retry downloads the file again.
        discardParts();
        fail(outcome.message + u' '
             + translate("TransferRun", "The downloaded data was deleted; Retry downloads the file again."));
    } else {
        fail(m_cancelled ? TransferFailure::cancelled().message() : outcome.message);
    }
    releaseParts();
}

std::optional<double> TransferRun::verifiedFraction() const
{
    if (m_state != State::Verifying)
        return std::nullopt;
    const auto [done, total] = m_verified;
    return total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
}

} // namespace pelumbra
