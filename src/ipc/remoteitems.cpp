#include "ipc/remoteitems.h"

#include "model/listcodec.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace pelumbra::ipc {

namespace {
// Keys of a record's runtime fields, which the list file never holds.
constexpr char kOpenConnections[] = "openConnections";
constexpr char kConnectionCeiling[] = "connectionCeiling";
constexpr char kRetry[] = "retry";
} // namespace

QJsonArray itemsArray(QList<DownloadItem> items)
{
    for (DownloadItem &item : items) {
        item.site = SiteRequest();
        // A speed that is not finite cannot be written: shown as none.
        if (!std::isfinite(item.speedBytesPerSecond))
            item.speedBytesPerSecond = 0;
    }
    QJsonArray array = QJsonDocument::fromJson(ListCodec::encode(items).value_or(QByteArrayLiteral("[]"))).array();
    // What the running transfer has now goes beside the stored fields, each only when present:
    // a program that does not know them reads the records as before.
    for (qsizetype n = 0; n < array.size() && n < items.size(); ++n) {
        const DownloadItem &item = items.at(n);
        if (item.openConnections <= 0 && !item.connectionCeiling && !item.retry)
            continue;
        QJsonObject object = array.at(n).toObject();
        if (item.openConnections > 0)
            object.insert(QLatin1String(kOpenConnections), item.openConnections);
        if (item.connectionCeiling)
            object.insert(QLatin1String(kConnectionCeiling), *item.connectionCeiling);
        if (item.retry)
            object.insert(QLatin1String(kRetry), retryNoteObject(*item.retry));
        array.replace(n, object);
    }
    return array;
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
    const QJsonArray array = message.value(QStringLiteral("items")).toArray();
    std::optional<QList<DownloadItem>> items = ListCodec::decode(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (!items)
        return std::nullopt;
    // An owner that does not send them runs nothing the follower could count: 0 and none.
    const auto count = [](const QJsonValue &value) {
        return value.isDouble() ? std::optional(int(std::clamp<qint64>(value.toInteger(), 0, 1 << 20))) : std::nullopt;
    };
    for (qsizetype n = 0; n < items->size() && n < array.size(); ++n) {
        const QJsonObject object = array.at(n).toObject();
        DownloadItem &item = (*items)[n];
        item.openConnections = count(object.value(QLatin1String(kOpenConnections))).value_or(0);
        item.connectionCeiling = count(object.value(QLatin1String(kConnectionCeiling)));
        item.retry = retryNoteFrom(object.value(QLatin1String(kRetry)).toObject());
    }
    return items;
}

} // namespace pelumbra::ipc
