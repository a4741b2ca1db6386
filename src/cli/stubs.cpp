// Placeholders until each command lands.
#include "cli/commands.h"

namespace pelumbra::cli {
int runList(const QStringList &) { return 1; }
} // namespace pelumbra::cli
