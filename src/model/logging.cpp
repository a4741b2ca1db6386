/*
 * Defines the model's log category, which drops messages below info level.
 */
#include "model/logging.h"

namespace pelumbra {

Q_LOGGING_CATEGORY(lcModel, "pelumbra.model", QtInfoMsg)

} // namespace pelumbra
