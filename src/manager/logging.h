#pragma once

#include <QLoggingCategory>

namespace pelumbra {

// Diagnostics of the manager: runs, their state changes and the queue. Debug lines are off by
// default: QT_LOGGING_RULES="pelumbra.manager.debug=true". Never log a link unredacted
// (platform::loggableUrl).
Q_DECLARE_LOGGING_CATEGORY(lcManager)

} // namespace pelumbra
