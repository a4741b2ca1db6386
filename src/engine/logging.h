#pragma once

#include <QLoggingCategory>

namespace pelumbra {

// Diagnostics of the probe and the segment workers (answers judged, spans ended). Debug lines
// are off by default: QT_LOGGING_RULES="pelumbra.engine.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

} // namespace pelumbra
