#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pelumbra::platform {

// Starts `program` detached, directly with `arguments` as its argument vector (no shell, no
// word splitting). The start happens on a worker thread; `completion` runs there afterwards
// with none, or an error text when the program could not be started.
//
// An argument that begins with "-" is refused (the completion reports an error and nothing
// is started): the arguments passed here are links, and a link must never be read as an
// option by the program receiving it.
void launchDetached(const QString &program, const QStringList &arguments,
                    std::function<void(std::optional<QString> error)> completion);

} // namespace pelumbra::platform
