// Placeholder until the transfer model lands.
#include "model/listcodec.h"
#include "model/transfererror.h"

namespace pelumbra {
QString rawValue(TransferStatus) { return {}; }
std::optional<TransferStatus> transferStatusFromRaw(const QString &) { return std::nullopt; }
QString label(TransferStatus) { return {}; }
// Every span hashes to the seed it is given, so equal spans always share a hash.
size_t qHash(const ByteSpan &, size_t seed) noexcept { return seed; }
// The braceless 36-character form in upper case, which parseUuid in the list codec accepts, since
// it takes either letter case.
QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
QString TransferError::errorDescription() const { return {}; }
std::optional<QByteArray> ListCodec::encode(const QList<DownloadItem> &) { return std::nullopt; }
std::optional<QList<DownloadItem>> ListCodec::decode(const QByteArray &) { return std::nullopt; }
} // namespace pelumbra
