#pragma once

#include "model/transfererror.h"

#include <QString>

#include <optional>

namespace pelumbra {

namespace platform {
struct HttpError;
}

enum class FileOperation { CreateFolder, Delete, Open, Write };

// Why a probe or a worker gave up: one of the engine's own reasons, a file operation that the
// system refused, a reason of the platform (network, TLS, time-out) with its own text, or a
// cancellation. It is made on any thread and carries no interface text: message() composes the
// text in the interface language where it is shown or stored (the main thread).
class TransferFailure
{
public:
    TransferFailure(TransferError error) : m_error(error) {}
    static TransferFailure platform(const QString &detail);
    static TransferFailure cancelled();
    static TransferFailure fromHttpError(const platform::HttpError &error);
    // `error` is the system's error number.
    static TransferFailure fileSystem(FileOperation operation, const QString &path, int error);

    // "Could not <operation> <path>: <system text>" for a file operation, the engine's message
    // in the interface language, or the platform's text.
    QString message() const;
    bool isCancellation() const { return m_cancelled; }
    // Present for the engine's own reasons only.
    std::optional<TransferError> transferError() const { return m_error; }

private:
    TransferFailure() = default;

    std::optional<TransferError> m_error;
    std::optional<FileOperation> m_operation;
    QString m_detail; // the platform's text, or the path of a file operation
    int m_systemError = 0;
    bool m_cancelled = false;
    bool m_untrustedCertificate = false; // m_detail is libcurl's text of a refused certificate
};

} // namespace pelumbra
