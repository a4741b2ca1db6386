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

QJsonObject siteObject(const SiteRequest &site)
{
    QJsonObject object;
    for (const auto &[key, value] : {std::pair{"referrer", &site.referrer}, {"userAgent", &site.userAgent}, {"cookies", &site.cookies}}) {
        if (!value->isEmpty())
            object.insert(QLatin1String(key), *value);
    }
    if (!site.headers.isEmpty())
        object.insert(QStringLiteral("headers"), ListCodec::encodeHeaders(site.headers));
    return object;
}

std::optional<QList<DownloadItem>> itemsOf(const QJsonObject &message)
{
    if (message.value(QStringLiteral("type")).toString() != QLatin1String("items"))
        return std::nullopt;
    return ListCodec::decode(QJsonDocument(message.value(QStringLiteral("items")).toArray()).toJson(QJsonDocument::Compact));
}

} // namespace pelumbra::ipc
