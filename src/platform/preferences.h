#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace pelumbra::platform {

// The user's preferences store: an INI file under $XDG_CONFIG_HOME/Pelumbra/.
// Typed reads tell an absent key apart from a present one; an integer key that holds
// something other than a number reads as 0, like the defaults store the keys come from.
class Preferences
{
public:
    static std::optional<qint64> integer(const QString &key);
    static std::optional<bool> boolean(const QString &key);
    static std::optional<QString> text(const QString &key);

    static void setInteger(const QString &key, qint64 value);
    static void setBoolean(const QString &key, bool value);
    static void setText(const QString &key, const QString &value);
    static void remove(const QString &key);

    // Path of the file behind the store (for diagnostics and tests).
    static QString fileName();
};

} // namespace pelumbra::platform
