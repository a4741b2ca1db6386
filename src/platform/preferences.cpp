/*
 * Typed reads and writes of user preferences kept in an INI file under the generic config
 * location. Each call opens its own QSettings on that file, so no settings object is shared
 * between calls. Every write or removal is synced at once and then announced through the single
 * PreferenceSignals instance, on the calling thread.
 */
#include "platform/preferences.h"

#include "platform/preferencesignals.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace pelumbra::platform {

namespace {

QSettings store()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QSettings(QDir(config).filePath(QStringLiteral("Pelumbra/Pelumbra.conf")),
                     QSettings::IniFormat);
}

std::optional<QVariant> read(const QString &key)
{
    QSettings settings = store();
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key);
}

void write(const QString &key, const QVariant &value)
{
    QSettings settings = store();
    settings.setValue(key, value);
    // Synced before the change signal goes out, so a listener that reads the key back, even from
    // another process, finds the new value on disk.
    settings.sync();
}

} // namespace

std::optional<qint64> Preferences::integer(const QString &key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Trimmed text is tried as a whole number first: " 12 " gives 12; "3.7" fails here and gives 3
    // below, "-2.9" gives -2 because the cast truncates toward zero, and "abc" gives 0.
    const qint64 number = value->toString().trimmed().toLongLong(&ok);
    if (ok)
        return number;
    // A fractional number reads as its integer part; any other text reads as 0.
    const double real = value->toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(real) : 0;
}

std::optional<bool> Preferences::boolean(const QString &key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const QString text = value->toString().trimmed().toLower();
    // Lowercased first, so "TRUE" and "Yes" count; any other text is true only as a non-zero
    // number: "1" and "0.5" give true, while "0", "false" and "no" give false.
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0;
}

std::optional<QString> Preferences::text(const QString &key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    return value->toString();
}

void Preferences::setInteger(const QString &key, qint64 value)
{
    write(key, value);
    emit preferenceSignals().changed(key);
}

void Preferences::setBoolean(const QString &key, bool value)
{
    write(key, value);
    emit preferenceSignals().changed(key);
}

void Preferences::setText(const QString &key, const QString &value)
{
    write(key, value);
    emit preferenceSignals().changed(key);
}

void Preferences::remove(const QString &key)
{
    QSettings settings = store();
    settings.remove(key);
    settings.sync();
    emit preferenceSignals().changed(key);
}

PreferenceSignals &preferenceSignals()
{
    static PreferenceSignals *instance = new PreferenceSignals; // lives as long as the process
    return *instance;
}

QString Preferences::fileName()
{
    return store().fileName();
}

} // namespace pelumbra::platform
