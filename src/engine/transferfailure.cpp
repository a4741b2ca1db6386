/*
 * Describes why a transfer attempt stopped and how the engine should react to it. Each factory
 * fills one group of fields: an engine TransferError, a refused file operation with its path and
 * error number, a libcurl code with its text, or the cancellation flag. message(), retryReason(),
 * isTransient() and refusesConnection() test these in a fixed order with the engine's reason
 * first, so the earliest field that is set decides the answer. Interface text is made only in
 * message() and retryReason().
 */
#include "engine/transferfailure.h"

#include "platform/httptypes.h"
#include "platform/language.h"
#include "platform/tlstrust.h"

#include <cstring>

namespace pelumbra {

namespace {

// Each pattern takes the path as %1 and the system's text as %2, both filled in by message().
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

bool isStatusWorthRetrying(int status)
{
    // Request time-out, too many requests, and the server errors 500, 502, 503 and 504; 501 and
    // every other status are final.
    return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

} // namespace

TransferFailure TransferFailure::rejectedStatus(int status, std::optional<int> retryAfterSeconds)
{
    TransferFailure failure(TransferError::rejectedStatus(status));
    // Only this factory records Retry-After; every other failure leaves it empty.
    failure.m_retryAfterSeconds = retryAfterSeconds;
    return failure;
}

bool TransferFailure::isTransient() const
{
    // The engine's own reasons are decided by their kind alone; the libcurl code is not consulted
    // for them.
    if (m_error) {
        switch (m_error->kind()) {
        case TransferError::Kind::RejectedStatus:
            return isStatusWorthRetrying(m_error->status());
        case TransferError::Kind::NoResponse:
        case TransferError::Kind::IncompletePart:
            return true;
        default:
            return false;
        }
    }
    // Cancellations and refused file operations are final; neither carries a libcurl code.
    if (m_cancelled || m_operation)
        return false;
    // Only these connection-level codes are retried; any code not listed here is final.
    switch (m_platformCode) {
    case platform::kCurlCouldNotConnect:
    case platform::kCurlHttp2:
    case platform::kCurlPartialFile:
    case platform::kCurlTimedOut:
    case platform::kCurlGotNothing:
    case platform::kCurlSendError:
    case platform::kCurlReceiveError:
    case platform::kCurlHttp2Stream:
        return true;
    default:
        return false;
    }
}

bool TransferFailure::refusesConnection() const
{
    // Of the engine's reasons only a 503 or 429 status counts; of platform failures only a failed
    // connect does.
    if (m_error)
        return m_error->kind() == TransferError::Kind::RejectedStatus && (m_error->status() == 503 || m_error->status() == 429);
    return m_platformCode == platform::kCurlCouldNotConnect;
}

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
    // A cancellation keeps neither the code nor the text.
    if (error.isCancellation())
        return cancelled();
    TransferFailure failure = platform(error.detail);
    // The code is kept as well, but the flag makes message() use the certificate sentence instead
    // of the code's own.
    failure.m_untrustedCertificate = error.code == platform::kCurlPeerFailedVerification;
    failure.m_platformCode = error.code;
    return failure;
}

TransferFailure TransferFailure::fileSystem(FileOperation operation, const QString &path, int error)
{
    TransferFailure failure;
    failure.m_operation = operation;
    // The path goes into the same field a platform failure uses for its text.
    failure.m_detail = path;
    failure.m_systemError = error;
    return failure;
}

QString TransferFailure::message() const
{
    // An engine reason answers first and brings its own text.
    if (m_error)
        return m_error->errorDescription();
    if (m_cancelled)
        return translate("TransferFailure", "The transfer was cancelled.");
    if (m_operation)
        return fileOperationText(*m_operation).arg(m_detail, QString::fromLocal8Bit(std::strerror(m_systemError)));
    if (m_untrustedCertificate)
        return platform::certificateFailureMessage(m_detail);
    // The sentence for what happened to the connection, libcurl's own detail after it.
    switch (m_platformCode) {
    case platform::kCurlCouldNotConnect:
        return translate("TransferFailure", "Could not connect to the server. (%1)").arg(m_detail);
    case platform::kCurlTimedOut:
        return translate("TransferFailure", "The server stopped sending data. Downloaded data was kept; retry to resume. (%1)")
            .arg(m_detail);
    case platform::kCurlHttp2:
    case platform::kCurlPartialFile:
    case platform::kCurlGotNothing:
    case platform::kCurlSendError:
    case platform::kCurlReceiveError:
    case platform::kCurlHttp2Stream:
        return translate("TransferFailure",
                         "The server kept closing the connection. Downloaded data was kept; retry to resume. (%1)")
            .arg(m_detail);
    default:
        // Codes without a sentence of their own show libcurl's text alone.
        return m_detail;
    }
}

QString TransferFailure::retryReason() const
{
    if (m_error) {
        switch (m_error->kind()) {
        case TransferError::Kind::RejectedStatus:
            // A 503 and a 429 get their own wording; a 502, for example, becomes "the server
            // answered HTTP 502".
            if (m_error->status() == 503)
                return translate("TransferFailure", "the server is busy (HTTP %1)").arg(m_error->status());
            if (m_error->status() == 429)
                return translate("TransferFailure", "the server refused more requests for now (HTTP %1)").arg(m_error->status());
            return translate("TransferFailure", "the server answered HTTP %1").arg(m_error->status());
        case TransferError::Kind::NoResponse:
            return translate("TransferFailure", "the server sent no answer");
        case TransferError::Kind::IncompletePart:
            return translate("TransferFailure", "the server closed the connection early");
        default:
            // Other engine kinds have no short reason, so the full message stands in for it.
            return message();
        }
    }
    switch (m_platformCode) {
    case platform::kCurlCouldNotConnect:
        return translate("TransferFailure", "could not connect to the server");
    case platform::kCurlTimedOut:
        return translate("TransferFailure", "the server stopped sending data");
    case platform::kCurlPartialFile:
        return translate("TransferFailure", "the server closed the connection early");
    case platform::kCurlGotNothing:
        return translate("TransferFailure", "the server closed the connection without an answer");
    case platform::kCurlSendError:
    case platform::kCurlReceiveError:
        return translate("TransferFailure", "the connection was reset");
    case platform::kCurlHttp2:
    case platform::kCurlHttp2Stream:
        return translate("TransferFailure", "the server broke off the HTTP/2 stream");
    default:
        // Codes not listed, and failures without a code, fall back to the full message.
        return message();
    }
}

} // namespace pelumbra
