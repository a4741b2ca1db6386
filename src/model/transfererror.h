#pragma once

#include <QString>

namespace pelumbra {

// The engine's own reasons for giving up on a probe, a span or a merge.
class TransferError
{
public:
    enum class Kind {
        RejectedStatus,
        UnsupportedURL,
        NoResponse,
        ServerChanged,
        InvalidContentRange,
        IncompletePart,
        ResumedDataChanged,
        UnexpectedEncoding,
    };

    static TransferError rejectedStatus(int status) { return TransferError(Kind::RejectedStatus, status); }
    static TransferError unsupportedURL() { return TransferError(Kind::UnsupportedURL); }
    static TransferError noResponse() { return TransferError(Kind::NoResponse); }
    static TransferError serverChanged() { return TransferError(Kind::ServerChanged); }
    static TransferError invalidContentRange() { return TransferError(Kind::InvalidContentRange); }
    static TransferError incompletePart() { return TransferError(Kind::IncompletePart); }
    // A body compressed by the server (Content-Encoding) where only the file's own bytes fit.
    static TransferError unexpectedEncoding() { return TransferError(Kind::UnexpectedEncoding); }
    // The bytes the server sends again just before a resume point differ from the part file's:
    // the file changed behind the same validators, and what is on disk cannot be continued.
    static TransferError resumedDataChanged() { return TransferError(Kind::ResumedDataChanged); }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }

    // The message in the interface language at the moment it is asked for.
    QString errorDescription() const;

    friend bool operator==(const TransferError &, const TransferError &) = default;

private:
    explicit TransferError(Kind kind, int status = 0) : m_kind(kind), m_status(status) {}
    Kind m_kind;
    int m_status;
};

} // namespace pelumbra
