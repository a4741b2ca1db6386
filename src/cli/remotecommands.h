#pragma once

namespace pelumbra::ipc {
struct EngineClaim;
}

namespace pelumbra::cli {

struct CommandLine;

// pelumbra-cli while another Pelumbra program owns the engine (the desktop application, or
// another pelumbra-cli): --list shows that program's live list; URL... and --resume hand the
// links to it and follow their progress here, with the same exit statuses as a run of its
// own. Ctrl-C stops following only: the transfers go on in the running program. remove and
// clear need the list to themselves and exit with kInUse.
int runAsClient(ipc::EngineClaim &claim, const CommandLine &line);

} // namespace pelumbra::cli
