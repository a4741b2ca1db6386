/*
 * Turns a pending retry into a line for the user, and into a JSON object and back. retryText
 * chooses between a countdown in seconds and a clock time. retryNoteObject writes the moment in
 * UTC, and retryNoteFrom reads it back through Qt's ISO 8601 parsing.
 */
#include "model/retrynote.h"

#include "platform/language.h"

#include <QJsonValue>
#include <QLocale>

#include <algorithm>

namespace pelumbra {

QString retryText(const RetryNote &note, const QDateTime &now)
{
    // Whole seconds, rounded up: "in 0 s" would read as a wait that is over.
    const qint64 seconds = std::max<qint64>(1, (now.msecsTo(note.at) + 999) / 1000);
    // Example: 8001 ms to go gives (8001 + 999) / 1000 = 9 s, and a moment already past gives 1 s.
    // Only a wait the server named, of a minute or more, shows the local clock time instead.
    if (note.serverAsked && seconds >= 60)
        return translate("RetryNote", "the server asks to wait; retrying at %1")
            .arg(QLocale().toString(note.at.toLocalTime().time(), QLocale::ShortFormat));
    return translate("RetryNote", "retrying (%1 of %2) in %3 s: %4")
        .arg(note.attempt)
        .arg(note.attempts)
        .arg(seconds)
        .arg(note.reason);
}

QJsonObject retryNoteObject(const RetryNote &note)
{
    return QJsonObject{
        {QStringLiteral("attempt"), note.attempt},
        {QStringLiteral("attempts"), note.attempts},
        {QStringLiteral("at"), note.at.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("reason"), note.reason},
        {QStringLiteral("serverAsked"), note.serverAsked},
    };
}

std::optional<RetryNote> retryNoteFrom(const QJsonObject &object)
{
    const auto count = [&](const char *key) {
        const QJsonValue value = object.value(QLatin1String(key));
        // A count that is not a JSON number fails. A fractional one reads as 0, since toInteger()
        // then answers its default, and any other is held to 0..1000.
        return value.isDouble() ? std::optional(int(std::clamp<qint64>(value.toInteger(), 0, 1000))) : std::nullopt;
    };
    RetryNote note;
    const std::optional<int> attempt = count("attempt");
    const std::optional<int> attempts = count("attempts");
    note.at = QDateTime::fromString(object.value(QStringLiteral("at")).toString(), Qt::ISODate);
    // Only the two counts and a valid moment are required; a missing or mistyped reason reads as
    // empty and serverAsked as false.
    if (!attempt || !attempts || !note.at.isValid())
        return std::nullopt;
    note.attempt = *attempt;
    note.attempts = *attempts;
    note.reason = object.value(QStringLiteral("reason")).toString();
    note.serverAsked = object.value(QStringLiteral("serverAsked")).toBool();
    return note;
}

} // namespace pelumbra
