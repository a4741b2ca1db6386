#pragma once

#include <QLoggingCategory>

namespace pelumbra {

// Diagnostics of the model (why a list file cannot be read). Debug lines are off by default:
// QT_LOGGING_RULES="pelumbra.model.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcModel)

} // namespace pelumbra
