#pragma once

#include "model/transfererror.h"

#include <QString>

#include <optional>

namespace pelumbra {

namespace platform {
struct HttpError;
}

// Why a probe or a worker gave up: one of the engine's own reasons, a reason of the platform
// (network, TLS, time-out, file system) with its own readable text, or a cancellation.
class TransferFailure
{
public:
    TransferFailure(TransferError error) : m_error(error) {}
    static TransferFailure platform(const QString &message) { return TransferFailure(message, false); }
    static TransferFailure cancelled();
    static TransferFailure fromHttpError(const platform::HttpError &error);

    // The text to show: the engine's message in the interface language, or the platform's text.
    QString message() const;
    bool isCancellation() const { return m_cancelled; }
    // Present for the engine's own reasons only.
    std::optional<TransferError> transferError() const { return m_error; }

private:
    TransferFailure(const QString &message, bool cancelled) : m_text(message), m_cancelled(cancelled) {}

    std::optional<TransferError> m_error;
    QString m_text;
    bool m_cancelled = false;
};

} // namespace pelumbra
