/*
 * Helpers for UI tests. LanguageScope stores a language preference for its lifetime and then puts
 * back the previous value, or removes the key if there was none. record builds a DownloadItem with
 * a fresh id. writeListFile stores items as a compact JSON array in downloads.json in the data
 * folder, writePartFile creates a segment's part file of a given length, and clearData deletes the
 * whole data folder.
 */
#include "uitestsupport.h"

#include "platform/language.h"
#include "platform/paths.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pelumbra::test {

LanguageScope::LanguageScope(const QString &language)
    : m_previous(platform::Preferences::text(QString::fromLatin1(kLanguageKey)))
{
    platform::Preferences::setText(QString::fromLatin1(kLanguageKey), language);
}

LanguageScope::~LanguageScope()
{
    // Removing the key when none was stored means a test that started without a language leaves
    // none behind.
    if (m_previous)
        platform::Preferences::setText(QString::fromLatin1(kLanguageKey), *m_previous);
    else
        platform::Preferences::remove(QString::fromLatin1(kLanguageKey));
}

DownloadItem record(TransferStatus status, const QString &fileName)
{
    DownloadItem item;
    // A new UUID on each call lets several records sit in one manager without clashing ids.
    item.id = QUuid::createUuid();
    item.sourceURL = QStringLiteral("http://127.0.0.1:9/") + fileName;
    item.fileName = fileName;
    item.destinationFolder = QDir::homePath();
    item.status = status;
    // Size fields and optional fields keep their DownloadItem defaults.
    item.connectionCount = 8;
    return item;
}

namespace {

const char *statusText(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Queued:
        return "queued";
    case TransferStatus::Checking:
        return "checking";
    case TransferStatus::Downloading:
        return "downloading";
    case TransferStatus::Paused:
        return "paused";
    case TransferStatus::Completed:
        return "completed";
    case TransferStatus::Failed:
        return "failed";
    }
    // Reached only for a value outside the listed enumerators; it falls back to the first state.
    return "queued";
}

QJsonObject toJson(const DownloadItem &item)
{
    QJsonObject object{
        {"id", uuidText(item.id)},
        {"sourceURL", item.sourceURL},
        {"fileName", item.fileName},
        {"destinationFolder", item.destinationFolder},
        {"status", QString::fromLatin1(statusText(item.status))},
        {"receivedBytes", item.receivedBytes},
        {"speedBytesPerSecond", item.speedBytesPerSecond},
        {"connectionCount", item.connectionCount},
    };
    // Optional fields are written only when they are set, so an unset total, range flag or error
    // message is absent from the JSON, not null.
    if (item.totalBytes)
        object.insert("totalBytes", *item.totalBytes);
    if (item.rangeSupported)
        object.insert("rangeSupported", *item.rangeSupported);
    if (item.errorMessage)
        object.insert("errorMessage", *item.errorMessage);
    QJsonArray spans;
    for (const ByteSpan &span : item.spans) {
        QJsonObject s{{"index", span.index}, {"start", span.start}};
        // An open-ended span is written without an "end" key.
        if (span.end)
            s.insert("end", *span.end);
        spans.append(s);
    }
    object.insert("spans", spans);
    return object;
}

} // namespace

void writeListFile(const QList<DownloadItem> &items)
{
    QJsonArray array;
    for (const DownloadItem &item : items)
        array.append(toJson(item));
    // The folder is created before the file is opened; if opening fails, nothing is written and no
    // error is reported.
    QDir().mkpath(platform::dataFolder());
    QFile file(platform::dataFolder() + QStringLiteral("/downloads.json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void writePartFile(const DownloadItem &item, qint64 index, qint64 size)
{
    const QString folder = platform::dataFolder() + QStringLiteral("/partials/") + uuidText(item.id);
    QDir().mkpath(folder);
    // Part files live under partials/<item id>/part-<index>.tmp; resize sets the length without
    // writing content, and the length is what the segment tests read as bytes received.
    QFile file(folder + QStringLiteral("/part-%1.tmp").arg(index));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.resize(size);
}

void clearData()
{
    // Removes everything written by writeListFile and writePartFile.
    QDir(platform::dataFolder()).removeRecursively();
}

} // namespace pelumbra::test
