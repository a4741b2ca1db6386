/*
 * Tests RetryNote's wording and its JSON round trip against the fixed instant kNow, so no expected
 * string depends on the real clock. The wording cases show the remaining wait rounded up to whole
 * seconds, with a floor of one second for a wait already past. A server-asked wait of an hour
 * reads as a clock time in the locale's short format, while 30 s asked by the server or 90 s of
 * our own still count seconds. The JSON test checks a full round trip, and that a wrong-typed key
 * or an empty object yields no note.
 */
#include "model/retrynote.h"
#include "support/printers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

// Fixed instant: the 15:00 in longWait is kNow plus the one-hour case.
const QDateTime kNow = QDateTime(QDate(2026, 12, 17), QTime(14, 0, 0));

// Every note is attempt 3 of 7 with the same reason; a negative msFromNow puts the retry time in
// the past.
RetryNote note(qint64 msFromNow, bool serverAsked)
{
    return RetryNote{3, 7, kNow.addMSecs(msFromNow), QStringLiteral("the connection was reset"), serverAsked};
}

TEST(RetryNote, SaysTheAttemptTheWaitAndTheReason)
{
    struct Case
    {
        const char *name;
        RetryNote note;
        QString expected;
    };
    // Formatted through the default QLocale, so the expectation matches whatever locale the test
    // runs under.
    const QString longWait = QStringLiteral("the server asks to wait; retrying at %1")
                                 .arg(QLocale().toString(QTime(15, 0), QLocale::ShortFormat));
    // Worked: 7200 ms rounds up to 8 s, not 7; -500 ms reads 1 s, never 0 or a negative number.
    const Case cases[] = {
        {"eight seconds", note(8000, false), QStringLiteral("retrying (3 of 7) in 8 s: the connection was reset")},
        {"a part of a second counts as one", note(7200, false), QStringLiteral("retrying (3 of 7) in 8 s: the connection was reset")},
        {"a wait that is over still reads one", note(-500, false), QStringLiteral("retrying (3 of 7) in 1 s: the connection was reset")},
        {"a short wait the server asked for", note(30'000, true), QStringLiteral("retrying (3 of 7) in 30 s: the connection was reset")},
        {"an hour the server asked for", note(3'600'000, true), longWait},
        {"a long wait of our own keeps counting", note(90'000, false), QStringLiteral("retrying (3 of 7) in 90 s: the connection was reset")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(retryText(c.note, kNow), c.expected);
    }
}

TEST(RetryNote, TravelsAsJsonAndRefusesWhatIsNotOne)
{
    const RetryNote sent = note(8000, true);
    const std::optional<RetryNote> read = retryNoteFrom(retryNoteObject(sent));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->attempt, sent.attempt);
    EXPECT_EQ(read->attempts, sent.attempts);
    EXPECT_EQ(read->at, sent.at);
    EXPECT_EQ(read->reason, sent.reason);
    EXPECT_TRUE(read->serverAsked);

    // Each key in turn is given the string "soon"; the whole object must then be refused, not read
    // with a default.
    for (const char *key : {"attempt", "attempts", "at"}) {
        QJsonObject broken = retryNoteObject(sent);
        broken.insert(QLatin1String(key), QStringLiteral("soon"));
        EXPECT_FALSE(retryNoteFrom(broken)) << key;
    }
    EXPECT_FALSE(retryNoteFrom(QJsonObject()));
}

} // namespace
} // namespace pelumbra
