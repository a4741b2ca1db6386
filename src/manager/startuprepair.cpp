#include "manager/startuprepair.h"

namespace pelumbra {

TransferStatus statusAtStartup(TransferStatus stored, bool autoResume)
{
    switch (stored) {
    case TransferStatus::Checking:
    case TransferStatus::Downloading:
    case TransferStatus::Paused:
        return autoResume ? TransferStatus::Queued : TransferStatus::Paused;
    case TransferStatus::Queued:
    case TransferStatus::Completed:
    case TransferStatus::Failed:
        return stored;
    }
    Q_UNREACHABLE();
}

} // namespace pelumbra
