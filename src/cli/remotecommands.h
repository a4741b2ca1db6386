#pragma once

#include <QStringList>

namespace pelumbra::ipc {
struct EngineClaim;
}

namespace pelumbra::cli {

// pelumbra-cli while another Pelumbra program owns the engine (the desktop application, or
// another pelumbra-cli): --list shows that program's live list; URL... hands the links to it
// and follows their progress here, with the same exit statuses as a run of its own. Ctrl-C
// stops following only: the transfers go on in the running program.
int runAsClient(ipc::EngineClaim &claim, const QStringList &arguments);

} // namespace pelumbra::cli
