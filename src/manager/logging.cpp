#include "manager/logging.h"

namespace pelumbra {

Q_LOGGING_CATEGORY(lcManager, "pelumbra.manager", QtInfoMsg)

} // namespace pelumbra
