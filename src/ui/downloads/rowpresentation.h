#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>

namespace pelumbra::ui {

// The last part of a row's status line: how the transfer connects. While it runs, the
// connections it has open and why fewer than asked ("Server limit · 2 of 8 connections");
// otherwise its plan. The threshold is the manager's current one, read each time the row is
// drawn.
QString connectionLabel(const DownloadItem &item, int minimumSegmentSizeMB);

// "Verifying… 42%": the speed line while the finished file's checksum is checked.
QString checksumProgressText(double fraction);
// The link, and where it led when the file comes from another address.
QString linkTooltip(const DownloadItem &item);

// "4 connections" / "4 路并行".
QString connectionCountText(qsizetype spans);
// The connections a transfer uses: while it runs, those open; otherwise its spans, at most its
// connection count (a span split for a free connection makes more spans than connections).
qsizetype connectionsInUse(const DownloadItem &item);

// The palette colour (by name: "sky", "aqua", "amber", "red") and the tile symbol of a status.
struct StatusStyle
{
    QString colour;
    QString symbol;
};
StatusStyle statusStyle(TransferStatus status);

// Whether the segment bars are drawn: byte ranges honoured, two spans or more, not finished.
bool showsSegments(const DownloadItem &item);
// Whether the failure line with its Retry link is drawn.
bool showsFailure(const DownloadItem &item);
// Whether the warning about restarting from scratch is drawn: a server without ranges, from
// the probe on until the file is complete.
bool showsRangeWarning(const DownloadItem &item);

// One circular command button of a row. Colours are palette or text-colour names; the
// circle's colour is drawn at `circleOpacity`.
struct RowButton
{
    enum class Kind { Pause,
                      Resume,
                      Retry,
                      Cancel,
                      Remove };
    Kind kind;
    QString symbol;
    int symbolSize;
    QString symbolColour;
    QString circleColour;
    double circleOpacity;
    QString tooltip;
    // The command name handed back by the view ("pause", "resume", ...).
    QString command;
};
// The buttons of a row, left to right, for its status.
QList<RowButton> rowButtons(TransferStatus status);

} // namespace pelumbra::ui
