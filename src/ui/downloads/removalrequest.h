#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace pelumbra::ui {

// What a removal or cancellation of some transfers asks before it runs. Removing an
// unfinished transfer deletes its downloaded data and forgets its link, so the window asks
// first; finished files stay on disk, so removing only finished rows asks nothing.
struct RemovalQuestion
{
    bool needed = false;
    QString title;
    QString message;
    QString confirmTitle;
    QString keepTitle;
};

// The question for removing `ids` (identifiers not in `items` are ignored).
RemovalQuestion removalQuestion(const QList<DownloadItem> &items, const QList<QUuid> &ids);

} // namespace pelumbra::ui
