#pragma once

#include <QString>

#include <optional>

namespace pelumbra {

// Where a transfer stands. The raw value is what the list file stores.
enum class TransferStatus { Queued,
                            Checking,
                            Downloading,
                            Paused,
                            Completed,
                            Failed };

QString rawValue(TransferStatus status);
// None for any text other than the six raw values (letter case counts).
std::optional<TransferStatus> transferStatusFromRaw(const QString &raw);
// The status label in the interface language, worked out on every call.
QString label(TransferStatus status);

} // namespace pelumbra
