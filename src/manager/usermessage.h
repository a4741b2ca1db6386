#pragma once

#include <QMetaType>
#include <QString>

namespace pelumbra {

// What the manager has to tell the user about a command it was given (a refused link, a
// hand-off to another program): a value the window shows as its alert and the terminal client
// prints. `Cleared` says an earlier message no longer applies (a later link was accepted).
struct UserMessage
{
    enum class Kind { Cleared,
                      Info,
                      Error };

    Kind kind = Kind::Cleared;
    QString text;

    static UserMessage cleared() { return {}; }
    static UserMessage info(const QString &text) { return {Kind::Info, text}; }
    static UserMessage error(const QString &text) { return {Kind::Error, text}; }

    bool operator==(const UserMessage &) const = default;
};

} // namespace pelumbra

Q_DECLARE_METATYPE(pelumbra::UserMessage)
