#pragma once

#include <QString>

#include <variant>

namespace pelumbra {

// A speed limit as people type it for wget and curl: a decimal number of bytes per second with
// an optional binary suffix, "512K" (512 KiB/s), "2M", "1.5m", "1G"; "0" means no limit.
// The parsed value in bytes per second, or a readable reason why the text is not a rate.
std::variant<qint64, QString> parseTransferRate(const QString &text);

} // namespace pelumbra
