#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>

namespace pelumbra::test {

// Sets "Oriskel.language" for the lifetime of the object and puts the old value back.
class LanguageScope
{
public:
    explicit LanguageScope(const QString &language);
    ~LanguageScope();

private:
    std::optional<QString> m_previous;
};

// A record with the given status and name and a fresh id; the rest as `add` creates it.
DownloadItem record(TransferStatus status, const QString &fileName = QStringLiteral("file.bin"));

// Writes the list file the manager reads at start-up, in the list-file format, and creates
// part files of the given sizes (index -> bytes) for records that have spans.
void writeListFile(const QList<DownloadItem> &items);
void writePartFile(const DownloadItem &item, qint64 index, qint64 size);

// Removes the list file and part files, so the next manager starts empty.
void clearData();

} // namespace pelumbra::test
