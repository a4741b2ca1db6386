#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace pelumbra::cli {

// The id as --list shows it: the first eight digits of the UUID.
QString shortId(const QUuid &id);

// The transfers that the given ids name, in the order given and without repeats. An id is
// any unique beginning of the UUID (case and dashes do not matter). None when one names no
// transfer or several, with `error` naming it.
std::optional<QList<QUuid>> resolveIds(const QList<DownloadItem> &items, const QStringList &ids, QString *error);

} // namespace pelumbra::cli
