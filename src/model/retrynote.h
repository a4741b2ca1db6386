#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pelumbra {

// A running transfer that waits to try again: which new attempt of how many, when, and why.
struct RetryNote
{
    int attempt = 0;          // 1: the first new attempt
    int attempts = 0;         // the most there are
    QDateTime at;             // when it goes again
    QString reason;           // what went wrong, in words ("the server closed the connection early")
    bool serverAsked = false; // the server named the wait (Retry-After)

    friend bool operator==(const RetryNote &, const RetryNote &) = default;
};

// "retrying (3 of 7) in 8 s: the server closed the connection early"; a long wait the server
// asked for: "the server asks to wait; retrying at 14:05". `now` is the moment it is shown.
QString retryText(const RetryNote &note, const QDateTime &now);

// {"attempt", "attempts", "at" (ISO 8601 with milliseconds, UTC), "reason", "serverAsked"}: how other programs and
// `--list --json` see it. None when the object is not one.
QJsonObject retryNoteObject(const RetryNote &note);
std::optional<RetryNote> retryNoteFrom(const QJsonObject &object);

} // namespace pelumbra
