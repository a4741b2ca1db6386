/*
 * Defines the engine's logging category, enabled from info level upward.
 */
#include "engine/logging.h"

namespace pelumbra {

Q_LOGGING_CATEGORY(lcEngine, "pelumbra.engine", QtInfoMsg)

} // namespace pelumbra
