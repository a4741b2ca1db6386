#pragma once

#include "model/downloaditem.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace pelumbra {

// The list file "downloads.json": a bare compact JSON array of records.
namespace ListCodec {

// None when any record holds a speed that is not finite (the whole write fails).
std::optional<QByteArray> encode(const QList<DownloadItem> &items);
// One record's text in the list, and the list made of such texts: encode() is join() of the
// records' encodeRecord(), so a writer may keep the texts of records that did not change.
std::optional<QByteArray> encodeRecord(const DownloadItem &item);
QByteArray join(const QList<QByteArray> &records);

// All or nothing: none when the text is not a JSON array of valid records.
std::optional<QList<DownloadItem>> decode(const QByteArray &json);

// A transfer's own choices as a record holds them (also sent between Pelumbra programs);
// none when a present field has the wrong type.
QJsonObject encodeChoices(const TransferChoices &choices);
std::optional<TransferChoices> decodeChoices(const QJsonObject &object);

// A transfer's further header fields as a record holds them (also sent between Pelumbra
// programs): [{"name": ..., "value": ...}, ...]; none when an entry is not such an object.
QJsonArray encodeHeaders(const QList<QPair<QString, QString>> &fields);
std::optional<QList<QPair<QString, QString>>> decodeHeaders(const QJsonArray &array);

} // namespace ListCodec

} // namespace pelumbra
