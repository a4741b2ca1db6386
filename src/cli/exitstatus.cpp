// The record of a failed transfer keeps only its message, so the kind of failure is found by
// composing the engine's own messages again and comparing: exact texts for the server's
// answers, the fixed parts around the path for the file errors. What matches none of them
// comes from the connection (libcurl's texts).
#include "cli/exitstatus.h"

#include "engine/checksum.h"
#include "engine/partfile.h"
#include "manager/filefault.h"
#include "model/transfererror.h"

#include <QRegularExpression>

#include <array>

namespace pelumbra::cli {

namespace {

// A file error's text with the path cut out: the text before it and the text after it, up to
// the system's reason. A path holding ": " is no trouble, the reason is matched from the end.
struct FileTextShape
{
    QString before;
    QString after;

    static FileTextShape of(const QString &composed)
    {
        const QString marker = QStringLiteral("\x01");
        const qsizetype at = composed.indexOf(marker);
        const QString rest = composed.mid(at + 1);
        return {composed.left(at), rest.left(rest.lastIndexOf(QStringLiteral(": ")))};
    }

    bool matches(const QString &message) const
    {
        return message.startsWith(before) && message.indexOf(after + QStringLiteral(": "), before.size()) >= 0;
    }
};

bool isFileError(const QString &message)
{
    const QString marker = QStringLiteral("\x01");
    for (const auto operation : {FileFault::Operation::CreateFolder, FileFault::Operation::Open, FileFault::Operation::Read,
                                 FileFault::Operation::Write, FileFault::Operation::Sync, FileFault::Operation::Measure,
                                 FileFault::Operation::Move}) {
        if (FileTextShape::of(describe(FileFault{operation, marker, 0})).matches(message))
            return true;
    }
    for (const auto operation : {FileOperation::CreateFolder, FileOperation::Delete, FileOperation::Open, FileOperation::Write}) {
        if (FileTextShape::of(fileSystemFailure(operation, marker, 0).message()).matches(message))
            return true;
    }
    return false;
}

bool isRefusalStatus(const QString &message)
{
    static const QRegularExpression number(QStringLiteral("\\d{3}"));
    const QRegularExpressionMatch match = number.match(message);
    return match.hasMatch() && TransferError::rejectedStatus(match.captured().toInt()).errorDescription() == message;
}

// The finished file does not match the checksum it was given: the text before the algorithm's name.
bool isChecksumMismatch(const QString &message)
{
    const ExpectedChecksum any;
    const QString composed = ChecksumCheck::mismatchMessage(any, QByteArray());
    const QString before = composed.left(composed.indexOf(any.algorithmName()));
    return !before.isEmpty() && message.startsWith(before);
}

} // namespace

ExitStatus statusForFailure(const QString &message)
{
    if (message == TransferError::unsupportedURL().errorDescription() || isChecksumMismatch(message))
        return kFailed;
    const std::array serverAnswers{TransferError::noResponse(), TransferError::serverChanged(),
                                   TransferError::invalidContentRange(), TransferError::unexpectedEncoding()};
    for (const TransferError &error : serverAnswers) {
        if (message == error.errorDescription())
            return kServerRefused;
    }
    if (isRefusalStatus(message))
        return kServerRefused;
    if (isFileError(message))
        return kDisk;
    return kNetwork;
}

} // namespace pelumbra::cli
