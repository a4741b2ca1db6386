/*
 * Lists the entries of a row's context menu for a transfer in one status, in display order. Each
 * entry holds the command sent on, its translated title, a symbol name, and a flag that is true
 * only for the cancel entry. Finished and unfinished transfers get different first and last
 * entries, and the commands in between depend on the exact status.
 */
#include "ui/downloads/rowmenu.h"

#include "platform/language.h"

namespace pelumbra::ui {

QList<RowMenuEntry> rowMenu(TransferStatus status)
{
    QList<RowMenuEntry> entries;
    // Being finished decides both ends of the menu: Open and Show in Folder at the top, and
    // keeping the file at the bottom.
    const bool finished = status == TransferStatus::Completed;
    if (finished) {
        entries << RowMenuEntry{QStringLiteral("open"), translate("RowMenu", "Open"), QStringLiteral("doc"), false}
                << RowMenuEntry{QStringLiteral("reveal"), translate("RowMenu", "Show in Folder"),
                                QStringLiteral("arrow.up.right.square"), false};
    }
    entries << RowMenuEntry{QStringLiteral("copyLink"), translate("RowMenu", "Copy Link"), QStringLiteral("link"),
                            false};
    // Each unfinished status adds exactly one of pause, resume or retry. Checking and Queued count
    // as running and can be paused; Completed adds nothing here.
    switch (status) {
    case TransferStatus::Queued:
    case TransferStatus::Checking:
    case TransferStatus::Downloading:
        entries << RowMenuEntry{QStringLiteral("pause"), translate("RowMenu", "Pause"), QStringLiteral("pause.fill"),
                                false};
        break;
    case TransferStatus::Paused:
        entries << RowMenuEntry{QStringLiteral("resume"), translate("RowMenu", "Resume"), QStringLiteral("play.fill"),
                                false};
        break;
    case TransferStatus::Failed:
        entries << RowMenuEntry{QStringLiteral("retry"), translate("RowMenu", "Retry"),
                                QStringLiteral("arrow.clockwise"), false};
        break;
    case TransferStatus::Completed:
        break;
    }
    // Only unfinished transfers get their own speed limit, which is opened as a RowInputState
    // question.
    if (!finished) {
        entries << RowMenuEntry{QStringLiteral("limitSpeed"), translate("RowMenu", "Limit Speed…"),
                                QStringLiteral("speedometer"), false};
    }
    // A new link is offered only for paused or failed transfers.
    if (status == TransferStatus::Paused || status == TransferStatus::Failed) {
        entries << RowMenuEntry{QStringLiteral("changeLink"), translate("RowMenu", "Change Link…"),
                                QStringLiteral("link"), false};
    }
    // Removing a finished row keeps its file. The unfinished choice deletes data, so it is the
    // only entry flagged and its title ends in an ellipsis for the confirmation.
    if (finished) {
        entries << RowMenuEntry{QStringLiteral("remove"), translate("RowMenu", "Remove from List (Keep File)"),
                                QStringLiteral("minus.circle"), false};
    } else {
        entries << RowMenuEntry{QStringLiteral("cancel"), translate("RowMenu", "Cancel and Delete Data…"),
                                QStringLiteral("xmark.circle"), true};
    }
    return entries;
}

} // namespace pelumbra::ui
