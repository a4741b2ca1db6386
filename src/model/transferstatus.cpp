/*
 * Maps each transfer status to the lowercase word stored in the list file's "status" field and
 * back, and to a translated label for display. transferStatusFromRaw compares against rawValue
 * itself, so each word it accepts is one that rawValue writes.
 */
#include "model/transferstatus.h"

#include "platform/language.h"

namespace pelumbra {

QString rawValue(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Queued:
        return QStringLiteral("queued");
    case TransferStatus::Checking:
        return QStringLiteral("checking");
    case TransferStatus::Downloading:
        return QStringLiteral("downloading");
    case TransferStatus::Paused:
        return QStringLiteral("paused");
    case TransferStatus::Completed:
        return QStringLiteral("completed");
    case TransferStatus::Failed:
        return QStringLiteral("failed");
    }
    // Every listed status returns above; only a value outside the enum gets here.
    Q_UNREACHABLE();
}

std::optional<TransferStatus> transferStatusFromRaw(const QString &raw)
{
    // An exact, case-sensitive comparison against each of the six words in turn. "Paused" or an
    // unknown word answers none, which makes the list reader refuse the whole record.
    for (const TransferStatus status :
         {TransferStatus::Queued, TransferStatus::Checking, TransferStatus::Downloading,
          TransferStatus::Paused, TransferStatus::Completed, TransferStatus::Failed}) {
        if (raw == rawValue(status))
            return status;
    }
    return std::nullopt;
}

QString label(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Queued:
        return translate("TransferStatus", "Queued");
    case TransferStatus::Checking:
        return translate("TransferStatus", "Checking server");
    case TransferStatus::Downloading:
        return translate("TransferStatus", "Downloading");
    case TransferStatus::Paused:
        return translate("TransferStatus", "Paused");
    case TransferStatus::Completed:
        return translate("TransferStatus", "Completed");
    // A prompt to act rather than a plain failure word.
    case TransferStatus::Failed:
        return translate("TransferStatus", "Needs retry");
    }
    Q_UNREACHABLE();
}

} // namespace pelumbra
