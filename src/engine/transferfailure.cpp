#include "engine/transferfailure.h"

#include "platform/httptypes.h"
#include "platform/language.h"

namespace pelumbra {

TransferFailure TransferFailure::cancelled()
{
    return TransferFailure(translate("TransferFailure", "The transfer was cancelled."), true);
}

TransferFailure TransferFailure::fromHttpError(const platform::HttpError &error)
{
    return error.isCancellation() ? cancelled() : platform(error.message);
}

QString TransferFailure::message() const
{
    return m_error ? m_error->errorDescription() : m_text;
}

} // namespace pelumbra
