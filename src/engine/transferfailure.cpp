#include "engine/transferfailure.h"

#include "platform/httptypes.h"
#include "platform/language.h"
#include "platform/tlstrust.h"

#include <cstring>

namespace pelumbra {

namespace {

QString fileOperationText(FileOperation operation)
{
    switch (operation) {
    case FileOperation::CreateFolder:
        return translate("PartFile", "Could not create the folder %1: %2");
    case FileOperation::Delete:
        return translate("PartFile", "Could not delete %1: %2");
    case FileOperation::Open:
        return translate("PartFile", "Could not open %1: %2");
    case FileOperation::Write:
        return translate("PartFile", "Could not write to %1: %2");
    }
    return {};
}

} // namespace

TransferFailure TransferFailure::platform(const QString &detail)
{
    TransferFailure failure;
    failure.m_detail = detail;
    return failure;
}

TransferFailure TransferFailure::cancelled()
{
    TransferFailure failure;
    failure.m_cancelled = true;
    return failure;
}

TransferFailure TransferFailure::fromHttpError(const platform::HttpError &error)
{
    if (error.isCancellation())
        return cancelled();
    TransferFailure failure = platform(error.detail);
    failure.m_untrustedCertificate = error.code == platform::kCurlPeerFailedVerification;
    return failure;
}

TransferFailure TransferFailure::fileSystem(FileOperation operation, const QString &path, int error)
{
    TransferFailure failure;
    failure.m_operation = operation;
    failure.m_detail = path;
    failure.m_systemError = error;
    return failure;
}

QString TransferFailure::message() const
{
    if (m_error)
        return m_error->errorDescription();
    if (m_cancelled)
        return translate("TransferFailure", "The transfer was cancelled.");
    if (m_operation)
        return fileOperationText(*m_operation).arg(m_detail, QString::fromLocal8Bit(std::strerror(m_systemError)));
    if (m_untrustedCertificate)
        return platform::certificateFailureMessage(m_detail);
    return m_detail;
}

} // namespace pelumbra
