#include "ipc/remoteitems.h"

#include "model/listcodec.h"

#include <QJsonDocument>

#include <cmath>

namespace pelumbra::ipc {

QJsonArray itemsArray(QList<DownloadItem> items)
{
    for (DownloadItem &item : items) {
        item.site = SiteRequest();
        // A speed that is not finite cannot be written: shown as none.
        if (!std::isfinite(item.speedBytesPerSecond))
            item.speedBytesPerSecond = 0;
    }
    return QJsonDocument::fromJson(ListCodec::encode(items).value_or(QByteArrayLiteral("[]"))).array();
}

std::optional<QList<DownloadItem>> itemsOf(const QJsonObject &message)
{
    if (message.value(QStringLiteral("type")).toString() != QLatin1String("items"))
        return std::nullopt;
    return ListCodec::decode(QJsonDocument(message.value(QStringLiteral("items")).toArray()).toJson(QJsonDocument::Compact));
}

} // namespace pelumbra::ipc
