#include "manager/finishjournal.h"

#include "manager/atomicfile.h"
#include "model/downloaditem.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdlib>

namespace pelumbra::finishjournal {

namespace {

const QString kSuffix = QStringLiteral(".finishing");

QString notePath(const QString &partialsFolder, const QUuid &id)
{
    return QDir(partialsFolder).filePath(uuidText(id) + kSuffix);
}

} // namespace

std::optional<FileFault> note(const QString &partialsFolder, const Entry &entry)
{
    QDir().mkpath(partialsFolder);
    const QJsonObject object{{QStringLiteral("target"), entry.target}, {QStringLiteral("staged"), entry.staged}};
    return replaceFileAtomically(notePath(partialsFolder, entry.id), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void clear(const QString &partialsFolder, const QUuid &id)
{
    QFile::remove(notePath(partialsFolder, id));
}

QList<Entry> pending(const QString &partialsFolder)
{
    QList<Entry> entries;
    const QDir folder(partialsFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*") + kSuffix}, QDir::Files)) {
        QFile file(folder.filePath(name));
        const QUuid id = QUuid::fromString(name.chopped(kSuffix.size()));
        if (id.isNull() || !file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        const QString target = object.value(QStringLiteral("target")).toString();
        const QString staged = object.value(QStringLiteral("staged")).toString();
        if (target.isEmpty() || staged.isEmpty()) {
            file.remove(); // a note cut short: written before anything was renamed
            continue;
        }
        entries.append(Entry{id, target, staged});
    }
    return entries;
}

void killPointForTests(const char *point)
{
    static const QByteArray wanted = qgetenv("PELUMBRA_TEST_KILL_AT");
    if (!wanted.isEmpty() && wanted == point)
        std::raise(SIGKILL);
}

} // namespace pelumbra::finishjournal
