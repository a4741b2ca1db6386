#include "model/downloaditem.h"

#include <algorithm>

namespace pelumbra {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ConnectionUse connectionUse(const DownloadItem &item)
{
    ConnectionUse use;
    const qint64 spans = item.spans.size();
    use.live = item.status == TransferStatus::Downloading && item.openConnections > 0;
    if (!use.live) {
        const qint64 planned = std::max<qint64>(spans, 1);
        use.open = item.connectionCount > 0 ? std::min(planned, item.connectionCount) : planned;
        use.asked = item.connectionCount > 0 ? item.connectionCount : use.open;
        return use;
    }
    use.open = item.openConnections;
    use.asked = std::max<qint64>(item.connectionCount, 1);
    if (use.open >= use.asked)
        return use;
    if (item.connectionCeiling || item.rangeSupported == false)
        use.fewer = ConnectionUse::Fewer::ServerLimit;
    else if (spans < use.asked)
        use.fewer = ConnectionUse::Fewer::SmallFile;
    return use;
}

} // namespace pelumbra
