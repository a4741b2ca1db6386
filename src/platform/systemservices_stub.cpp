// Placeholder until the desktop workspace and notifier land.
#include "platform/notifier.h"
#include "platform/workspace.h"

namespace pelumbra::platform {
std::shared_ptr<Workspace> systemWorkspace() { return nullptr; }
std::shared_ptr<Notifier> systemNotifier() { return nullptr; }
} // namespace pelumbra::platform
