// Placeholders until each command lands.
#include "cli/commands.h"

namespace pelumbra::cli {
} // namespace pelumbra::cli
