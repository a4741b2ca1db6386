#include "model/transfererror.h"

#include "platform/language.h"

namespace pelumbra {

QString TransferError::errorDescription() const
{
    switch (m_kind) {
    case Kind::RejectedStatus:
        return translate("TransferError", "The server returned HTTP %1. Check that the link is valid.")
            .arg(m_status);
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
    case Kind::IncompletePart:
        return translate(
            "TransferError", "Connection interrupted. Downloaded data was kept; retry to resume.");
    case Kind::ResumedDataChanged:
        return translate("TransferError",
            "The file on the server no longer matches the part downloaded before, although the server still "
            "names it the same version. The downloaded data was discarded; retry to download it from the start.");
    }
    Q_UNREACHABLE();
}

} // namespace pelumbra
