#pragma once

#include "manager/filefault.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace pelumbra {

// The note a transfer leaves in the partials folder ("<UUID>.finishing") while its finished file
// is put in place: where the file goes and which file is renamed there. Written to disk before
// the rename and removed only once the list says the transfer is completed, so a crash anywhere
// in between leaves enough behind for the next start to recognise the placed file instead of
// downloading it again.
namespace finishjournal {

struct Entry
{
    QUuid id;
    QString target; // the final path the file is renamed to
    QString staged; // the file that is renamed there
};

std::optional<FileFault> note(const QString &partialsFolder, const Entry &entry);
void clear(const QString &partialsFolder, const QUuid &id);
// Every note found in the partials folder; an unreadable note is dropped.
QList<Entry> pending(const QString &partialsFolder);

// A crash test's way in: when PELUMBRA_TEST_KILL_AT names `point`, the process kills itself
// there with SIGKILL, as a power cut or the OOM killer would.
void killPointForTests(const char *point);

} // namespace finishjournal

} // namespace pelumbra
