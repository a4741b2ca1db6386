#pragma once

#include "manager/downloadmanager.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace pelumbra::ui {

// Makes the manager's type known to QML (for `required property DownloadManager manager`)
// without putting QML macros into the manager itself. QML never creates one.
struct DownloadManagerForeign
{
    Q_GADGET
    QML_FOREIGN(pelumbra::DownloadManager)
    QML_NAMED_ELEMENT(DownloadManager)
    QML_UNCREATABLE("The application owns the one download manager.")
};

} // namespace pelumbra::ui
