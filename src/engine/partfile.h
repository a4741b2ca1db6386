#pragma once

#include "engine/transferfailure.h"
#include "model/bytespan.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace pelumbra {

// A span's part file made ready for this run: open for appending, and what is still missing.
struct PreparedPart
{
    int fd = -1;                           // open for appending; the receiver closes it
    qint64 size = 0;                       // bytes already in the part file
    qint64 requestedStart = 0;             // offset in the remote file of the first byte this run asks for
    std::optional<qint64> expectedThisRun; // absent for an open-ended span
};

// Creates the part folder, deletes the part file when ranges are not used (such a span always
// starts again from its first byte), cuts a part file longer than its span back to the span's
// length, and opens the file for appending. Fails with the file-system error's text.
std::variant<PreparedPart, TransferFailure> preparePart(const QString &partPath, const ByteSpan &span, bool useRange);

// The `count` bytes of the part file at `path` that end where its first `end` bytes end (what a
// resume compares with the server's); none when it holds fewer or cannot be read.
std::optional<QByteArray> readPartTail(const QString &path, qint64 end, qint64 count);

// A file operation the system refused; composed into "Could not <operation> <path>: <system
// text>" where it is shown.
TransferFailure fileSystemFailure(FileOperation operation, const QString &path, int error);

} // namespace pelumbra
