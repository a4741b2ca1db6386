/*
 * Builds the confirmation asked before removing or cancelling transfers. It splits the chosen
 * items into finished and unfinished, and returns a default question with `needed` false when none
 * is unfinished. Otherwise it fills the title, message and both button titles, with counted plural
 * texts when more than one transfer is unfinished.
 */
#include "ui/downloads/removalrequest.h"

#include "platform/language.h"
#include "ui/app/countedtext.h"

#include <QSet>

namespace pelumbra::ui {

RemovalQuestion removalQuestion(const QList<DownloadItem> &items, const QList<QUuid> &ids)
{
    // A set gives quick lookups and merges duplicate ids, so each transfer is counted once; ids
    // with no matching item never match.
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    // These pointers point into `items`, and only the first one's file name is read, before the
    // function returns.
    QList<const DownloadItem *> unfinished;
    int finished = 0;
    for (const DownloadItem &item : items) {
        if (!wanted.contains(item.id))
            continue;
        if (item.status == TransferStatus::Completed)
            ++finished;
        else
            unfinished << &item;
    }
    RemovalQuestion question;
    if (unfinished.isEmpty())
        return question;
    question.needed = true;
    const int count = int(unfinished.size());
    // With one unfinished transfer, the message names its file. With two unfinished and one
    // finished, the title reads "Delete 2 Unfinished Downloads?" and the message ends with the
    // finished-files sentence.
    if (count == 1) {
        question.title = translate("RemovalQuestion", "Delete the Unfinished Download?");
        question.message = translate("RemovalQuestion", "“%1” is not finished. Its downloaded data will be "
                                                        "deleted and its link removed from the list.")
                               .arg(unfinished.constFirst()->fileName);
    } else {
        question.title = countedText(count, "RemovalQuestion", "Delete %n Unfinished Downloads?",
                                     QT_TRANSLATE_N_NOOP("RemovalQuestion", "Delete %n Unfinished Downloads?"));
        question.message = countedText(count, "RemovalQuestion", "%n download is not finished.",
                                       QT_TRANSLATE_N_NOOP("RemovalQuestion", "%n downloads are not finished."))
            + QLatin1Char(' ')
            + translate("RemovalQuestion",
                        "Their downloaded data will be deleted and their links removed from the list.");
    }
    // Added only when finished rows are mixed in, since only they keep a file on disk.
    if (finished > 0)
        question.message += QLatin1Char(' ') + translate("RemovalQuestion", "Finished files stay on disk.");
    question.confirmTitle = translate("RemovalQuestion", "Delete Data");
    question.keepTitle = translate("RemovalQuestion", "Keep");
    return question;
}

} // namespace pelumbra::ui
