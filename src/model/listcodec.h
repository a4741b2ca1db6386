#pragma once

#include "model/downloaditem.h"

#include <QByteArray>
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

} // namespace ListCodec

} // namespace pelumbra
