/*
 * Turns a TransferError into a message in the interface language. A rejected HTTP status goes
 * through statusDescription, which names common statuses one by one. The rest of 500 to 599 gets a
 * generic server-error text, and any other status gets a text asking to check the link. Every
 * other kind has one fixed text.
 */
#include "model/transfererror.h"

#include "platform/language.h"

namespace pelumbra {

namespace {

// What an answer that is not the file means to the user; the server's status follows in brackets.
QString statusDescription(int status)
{
    // Statuses that mean the same share a text: 401 and 407 both ask for credentials, 404 and 410
    // both mean no file, and 502 and 504 both blame a gateway.
    switch (status) {
    case 401:
    case 407:
        return translate("TransferError", "The server asks for a user name and password (HTTP %1).").arg(status);
    case 403:
        return translate("TransferError", "The server refused access to this file (HTTP %1).").arg(status);
    case 404:
    case 410:
        return translate("TransferError", "The server has no file at this link (HTTP %1). Check that the link is valid.")
            .arg(status);
    case 408:
        return translate("TransferError", "The server stopped waiting for the request (HTTP %1). Try again later.")
            .arg(status);
    case 429:
        return translate("TransferError", "The server refused more requests for now (HTTP %1). Try again later.")
            .arg(status);
    case 503:
        return translate("TransferError", "The server is busy (HTTP %1). Try again later.").arg(status);
    case 502:
    case 504:
        return translate("TransferError", "A gateway in front of the server failed (HTTP %1). Try again later.")
            .arg(status);
    default:
        break;
    }
    // Reached only by statuses without a case of their own. For example, 500 or 501 get the
    // generic server-error text, while 400 or 302 get the link-check text.
    if (status >= 500 && status <= 599)
        return translate("TransferError", "The server ran into an error (HTTP %1). Try again later.").arg(status);
    return translate("TransferError", "The server returned HTTP %1. Check that the link is valid.").arg(status);
}

} // namespace

QString TransferError::errorDescription() const
{
    // Only a rejected status uses m_status; every other kind ignores it.
    switch (m_kind) {
    case Kind::RejectedStatus:
        return statusDescription(m_status);
    case Kind::UnsupportedURL:
        return translate(
            "TransferError", "Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files.");
    case Kind::NoResponse:
        return translate("TransferError", "The server returned no valid response.");
    case Kind::ServerChanged:
        return translate("TransferError",
                         "The remote file changed during the download. Stopped to avoid creating a corrupted file.");
    case Kind::InvalidContentRange:
        return translate(
            "TransferError", "The server returned a byte range that does not match the request.");
    case Kind::UnexpectedEncoding:
        return translate("TransferError",
                         "The server sent the file compressed although it was asked not to. Retry to download it again over a "
                         "single connection.");
    case Kind::IncompletePart:
        return translate(
            "TransferError", "Connection interrupted. Downloaded data was kept; retry to resume.");
    case Kind::ResumedDataChanged:
        return translate("TransferError",
                         "The file on the server no longer matches the part downloaded before, although the server still "
                         "names it the same version. The downloaded data was discarded; retry to download it from the start.");
    }
    // Each case returns, so only a value outside the enum's listed kinds can get here.
    Q_UNREACHABLE();
}

} // namespace pelumbra
