#pragma once

#include "model/transferstatus.h"

namespace pelumbra {

// The status a stored record gets at start-up. Transfers that were running when the program
// ended are paused, or queued again with auto-resume; paused ones are queued again with
// auto-resume; queued, completed and failed ones keep their status.
TransferStatus statusAtStartup(TransferStatus stored, bool autoResume);

} // namespace pelumbra
