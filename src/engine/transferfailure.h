#pragma once

#include "model/transfererror.h"

#include <QString>

#include <optional>

namespace pelumbra {

namespace platform {
struct HttpError;
}

enum class FileOperation { CreateFolder,
                           Delete,
                           Open,
                           Write };

// Why a probe or a worker gave up: one of the engine's own reasons, a file operation that the
// system refused, a reason of the platform (network, TLS, time-out) with its own text, or a
// cancellation. It is made on any thread and carries no interface text: message() composes the
// text in the interface language where it is shown or stored (the main thread).
class TransferFailure
{
public:
    TransferFailure(TransferError error) : m_error(error) {}
    // A refusal by status with the server's Retry-After, in seconds, when it sent one.
    static TransferFailure rejectedStatus(int status, std::optional<int> retryAfterSeconds);
    static TransferFailure platform(const QString &detail);
    static TransferFailure cancelled();
    static TransferFailure fromHttpError(const platform::HttpError &error);
    // `error` is the system's error number.
    static TransferFailure fileSystem(FileOperation operation, const QString &path, int error);

    // "Could not <operation> <path>: <system text>" for a file operation, the engine's message
    // in the interface language, or the platform's text.
    QString message() const;
    // Why a new attempt is needed, in a few lower-case words for "retrying … : <reason>".
    QString retryReason() const;
    bool isCancellation() const { return m_cancelled; }
    // Present for the engine's own reasons only.
    std::optional<TransferError> transferError() const { return m_error; }

    // A failure that a new attempt from the bytes on disk may get past: a connection refused,
    // reset, cut short or silent for too long, no answer, or HTTP 408, 429, 500, 502, 503, 504.
    // A refused file operation, a changed file, a wrong range and any other status are not.
    bool isTransient() const;
    // The server turned this connection away (HTTP 503 or 429, or a refused connection): with
    // other connections of the transfer running, it allows no more of them.
    bool refusesConnection() const;
    // How long the server asked to wait before the next attempt (Retry-After).
    std::optional<int> retryAfterSeconds() const { return m_retryAfterSeconds; }
    // libcurl's result code of a platform failure, 0 otherwise.
    int platformCode() const { return m_platformCode; }

private:
    TransferFailure() = default;

    std::optional<TransferError> m_error;
    std::optional<FileOperation> m_operation;
    QString m_detail; // the platform's text, or the path of a file operation
    int m_systemError = 0;
    bool m_cancelled = false;
    bool m_untrustedCertificate = false; // m_detail is libcurl's text of a refused certificate
    int m_platformCode = 0;
    std::optional<int> m_retryAfterSeconds;
};

} // namespace pelumbra
