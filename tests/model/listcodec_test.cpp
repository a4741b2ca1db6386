/*
 * Tests ListCodec, which turns the download list into compact JSON and back. encode returns
 * optional bytes and decode an optional list, and each either succeeds or fails for the whole
 * list. minimalRecord sets only required fields, fullRecord adds every optional one with awkward
 * values, and expectSameRecord compares each field for round trips. Failure tables spoil one
 * record of valid output to show that the reader is strict about types, required keys, status
 * spelling and id form, while it accepts any valid JSON layout and ignores unknown keys.
 */
#include "model/listcodec.h"
#include "support/printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace pelumbra {
namespace {

// The codec writes ids in this upper-case form and also reads lower case.
const char kUpperId[] = "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8";

// Optional fields stay unset, so the written object holds only the nine required keys.
DownloadItem minimalRecord()
{
    DownloadItem item;
    item.id = QUuid::fromString(QLatin1String(kUpperId));
    item.sourceURL = QStringLiteral("https://example.org/files/a.iso");
    item.fileName = QStringLiteral("a.iso");
    item.destinationFolder = QStringLiteral("/home/user/Downloads");
    item.status = TransferStatus::Queued;
    item.connectionCount = 8;
    return item;
}

DownloadItem fullRecord()
{
    DownloadItem item = minimalRecord();
    item.id = QUuid::createUuid();
    item.status = TransferStatus::Failed;
    item.totalBytes = 9'007'199'254'740'993; // beyond a double's exact integers
    item.receivedBytes = 4096;
    // 12345.625 is exactly representable as a double, so exact equality after a round trip is
    // meaningful.
    item.speedBytesPerSecond = 12345.625;
    item.rangeSupported = false;
    item.etag = QStringLiteral("\"abc/def\"");
    item.lastModified = QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT");
    // The second span has no end, so an open-ended span is tested.
    item.spans = {ByteSpan{0, 0, 999}, ByteSpan{1, 1000, std::nullopt}};
    item.connectionCount = 16;
    // Non-ASCII text checks that UTF-8 survives the round trip.
    item.errorMessage = QString::fromUtf8("连接中断。");
    return item;
}

// One EXPECT per field, including choices, so a failure names the field.
void expectSameRecord(const DownloadItem &read, const DownloadItem &written)
{
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.sourceURL, written.sourceURL);
    EXPECT_EQ(read.fileName, written.fileName);
    EXPECT_EQ(read.destinationFolder, written.destinationFolder);
    EXPECT_EQ(read.status, written.status);
    EXPECT_EQ(read.totalBytes, written.totalBytes);
    EXPECT_EQ(read.receivedBytes, written.receivedBytes);
    EXPECT_EQ(read.speedBytesPerSecond, written.speedBytesPerSecond);
    EXPECT_EQ(read.rangeSupported, written.rangeSupported);
    EXPECT_EQ(read.etag, written.etag);
    EXPECT_EQ(read.lastModified, written.lastModified);
    EXPECT_EQ(read.spans, written.spans);
    EXPECT_EQ(read.connectionCount, written.connectionCount);
    EXPECT_EQ(read.errorMessage, written.errorMessage);
    EXPECT_EQ(read.choices, written.choices);
}

QJsonArray writtenArray(const QList<DownloadItem> &items)
{
    const auto bytes = ListCodec::encode(items);
    // EXPECT rather than ASSERT keeps this usable as a value. A failed encode parses as an empty
    // array, and the at(0) calls then fail.
    EXPECT_TRUE(bytes);
    return QJsonDocument::fromJson(bytes.value_or(QByteArray())).array();
}

TEST(ListCodec, MinimalRecordWritesExactlyTheRequiredKeys)
{
    const QJsonObject object = writtenArray({minimalRecord()}).at(0).toObject();
    QStringList keys = object.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"connectionCount", "destinationFolder", "fileName", "id", "receivedBytes", "sourceURL",
                           "spans", "speedBytesPerSecond", "status"}));
    EXPECT_EQ(object.value("id").toString(), QLatin1String(kUpperId));
    // Statuses are written in lower case.
    EXPECT_EQ(object.value("status").toString(), QLatin1String("queued"));
    EXPECT_TRUE(object.value("spans").isArray());
    // Spans are written even when empty.
    EXPECT_TRUE(object.value("spans").toArray().isEmpty());
}

TEST(ListCodec, WritesCompactJsonArray)
{
    const auto bytes = ListCodec::encode({minimalRecord(), fullRecord()});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith('['));
    EXPECT_FALSE(bytes->contains('\n'));
    // An empty list encodes as exactly "[]".
    EXPECT_EQ(ListCodec::encode({}), QByteArray("[]"));
}

TEST(ListCodec, OpenEndedSpanWritesOnlyIndexAndStart)
{
    DownloadItem item = minimalRecord();
    item.spans = {ByteSpan{0, 0, std::nullopt}};
    const QJsonObject span = writtenArray({item}).at(0)["spans"].toArray().at(0).toObject();
    QStringList keys = span.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"index", "start"}));

    const auto read = ListCodec::decode(ListCodec::encode({item}).value());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0).spans.at(0), item.spans.at(0));
    // The end stays absent after the round trip rather than becoming 0.
    EXPECT_FALSE(read->at(0).spans.at(0).end);
}

TEST(ListCodec, RoundTripKeepsEveryFieldAndTheOrder)
{
    // The two full records have different random ids, so any reordering would show.
    const QList<DownloadItem> written{fullRecord(), minimalRecord(), fullRecord()};
    const auto read = ListCodec::decode(ListCodec::encode(written).value());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameRecord(read->at(i), written.at(i));
    }
}

TEST(ListCodec, LowerCaseUuidReadsAndIsWrittenBackUpperCase)
{
    QJsonObject object = writtenArray({minimalRecord()}).at(0).toObject();
    // The id is changed to lower case; reading it gives the same UUID.
    object["id"] = QString::fromLatin1(kUpperId).toLower();
    const auto read = ListCodec::decode(QJsonDocument(QJsonArray{object}).toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0).id, QUuid::fromString(QLatin1String(kUpperId)));
    EXPECT_EQ(writtenArray(*read).at(0)["id"].toString(), QLatin1String(kUpperId));
}

TEST(ListCodec, NullOrMissingOptionalKeysReadAsAbsentAndUnknownKeysAreIgnored)
{
    QJsonObject object = writtenArray({minimalRecord()}).at(0).toObject();
    for (const char *key : {"totalBytes", "rangeSupported", "etag", "lastModified", "errorMessage"})
        object[QLatin1String(key)] = QJsonValue::Null;
    // An explicit null end reads the same as an omitted one.
    object["spans"]
        = QJsonArray{QJsonObject{{"index", 0}, {"start", 5}, {"end", QJsonValue::Null}}};
    // An unknown key holding nested data is ignored rather than rejected.
    object["futureField"] = QJsonObject{{"nested", true}};
    // Indented output is accepted as well as compact output.
    const auto read = ListCodec::decode(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Indented));
    ASSERT_TRUE(read);
    const DownloadItem &item = read->at(0);
    EXPECT_FALSE(item.totalBytes);
    EXPECT_FALSE(item.rangeSupported);
    EXPECT_FALSE(item.etag);
    EXPECT_FALSE(item.lastModified);
    EXPECT_FALSE(item.errorMessage);
    EXPECT_EQ(item.spans, (QList<ByteSpan>{ByteSpan{0, 5, std::nullopt}}));
}

TEST(ListCodec, TransferChoicesRoundTripAndStayOptional)
{
    DownloadItem chosen = minimalRecord();
    chosen.choices.folder = QStringLiteral("/srv/isos");
    chosen.choices.fileName = QStringLiteral("debian.iso");
    chosen.choices.connections = 4;
    chosen.choices.checksum = QStringLiteral("sha-256=00ff");
    chosen.choices.speedLimit = 512 * 1024;
    DownloadItem partly = fullRecord();
    // Only one choice is set, so the written choices object must hold that key alone.
    partly.choices.minimumSegmentSizeMB = 5;
    const auto bytes = ListCodec::encode({chosen, partly, minimalRecord()});
    ASSERT_TRUE(bytes);
    const auto read = ListCodec::decode(*bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3);
    expectSameRecord(read->at(0), chosen);
    expectSameRecord(read->at(1), partly);
    // A record with no choices reads back with empty choices.
    EXPECT_TRUE(read->at(2).choices.isEmpty());
    EXPECT_EQ(writtenArray({partly}).at(0)["choices"].toObject(), (QJsonObject{{"minimumSegmentSizeMB", 5}}));

    // A wrongly typed choice spoils the list like any other field.
    QJsonObject spoiled = writtenArray({chosen}).at(0).toObject();
    // A string where a number is expected fails the whole decode.
    spoiled["choices"] = QJsonObject{{"connections", "four"}};
    EXPECT_FALSE(ListCodec::decode(QJsonDocument(QJsonArray{spoiled}).toJson()));
}

TEST(ListCodec, AcceptsAnyValidJsonForm)
{
    const QByteArray text = QByteArray(R"( [ {"connectionCount":4, "spans":[], "speedBytesPerSecond":1.5e2,
        "receivedBytes":0, "status":"paused", "destinationFolder":"\/tmp\/d", "fileName":"\u0061.bin",
        "sourceURL":"http:\/\/127.0.0.1\/a.bin", "id":")")
        + kUpperId + "\"} ]";
    const auto read = ListCodec::decode(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0).destinationFolder, QStringLiteral("/tmp/d"));
    EXPECT_EQ(read->at(0).fileName, QStringLiteral("a.bin"));
    EXPECT_EQ(read->at(0).speedBytesPerSecond, 150.0);
    EXPECT_EQ(read->at(0).status, TransferStatus::Paused);
}

// One record of the list is changed; the whole list must then fail to decode.
struct FailureCase
{
    const char *name;
    std::function<void(QJsonObject &)> spoil;
};

void set(QJsonObject &object, const char *key, const QJsonValue &value)
{
    object[QLatin1String(key)] = value;
}

// Each entry spoils one field: a fractional or out-of-range number, a wrong type, a null required
// value, a status not in lower case, or an id with braces, a missing digit or no dashes.
const FailureCase kFailures[] = {
    {"receivedBytes null", [](QJsonObject &o) { set(o, "receivedBytes", QJsonValue::Null); }},
    {"receivedBytes as a string", [](QJsonObject &o) { set(o, "receivedBytes", "12"); }},
    {"receivedBytes fractional", [](QJsonObject &o) { set(o, "receivedBytes", 1.5); }},
    {"totalBytes fractional", [](QJsonObject &o) { set(o, "totalBytes", 2.25); }},
    {"totalBytes beyond 64 bits", [](QJsonObject &o) { set(o, "totalBytes", 1e19); }},
    {"connectionCount as a boolean", [](QJsonObject &o) { set(o, "connectionCount", true); }},
    {"speed as a string", [](QJsonObject &o) { set(o, "speedBytesPerSecond", "0"); }},
    {"rangeSupported as a string", [](QJsonObject &o) { set(o, "rangeSupported", "true"); }},
    {"etag as a number", [](QJsonObject &o) { set(o, "etag", 7); }},
    {"errorMessage as an array", [](QJsonObject &o) { set(o, "errorMessage", QJsonArray()); }},
    {"fileName null", [](QJsonObject &o) { set(o, "fileName", QJsonValue::Null); }},
    {"status in other letter case", [](QJsonObject &o) { set(o, "status", "Paused"); }},
    {"status upper case", [](QJsonObject &o) { set(o, "status", "DOWNLOADING"); }},
    {"status unknown", [](QJsonObject &o) { set(o, "status", "stopped"); }},
    {"id not a UUID", [](QJsonObject &o) { set(o, "id", "not-a-uuid"); }},
    {"id with braces", [](QJsonObject &o) { set(o, "id", QStringLiteral("{%1}").arg(kUpperId)); }},
    {"id one digit short", [](QJsonObject &o) { set(o, "id", QString::fromLatin1(kUpperId).chopped(1)); }},
    {"id without dashes", [](QJsonObject &o) { set(o, "id", QString::fromLatin1(kUpperId).remove('-')); }},
    {"spans an object", [](QJsonObject &o) { set(o, "spans", QJsonObject()); }},
    {"span not an object", [](QJsonObject &o) { set(o, "spans", QJsonArray{3}); }},
    {"span without index",
     [](QJsonObject &o) {
         set(o, "spans", QJsonArray{QJsonObject{{"start", 0}}});
     }},
    {"span start fractional",
     [](QJsonObject &o) {
         set(o, "spans", QJsonArray{QJsonObject{{"index", 0}, {"start", 0.5}}});
     }},
    {"span end a string",
     [](QJsonObject &o) {
         set(o, "spans", QJsonArray{QJsonObject{{"index", 0}, {"start", 0}, {"end", "9"}}});
     }},
};

TEST(ListCodec, OneBadRecordFailsTheWholeList)
{
    // Two records, so the spoiled one is not the first and the whole list must still fail.
    const QJsonArray good = writtenArray({fullRecord(), fullRecord()});
    // The unspoiled list decodes, so each failure below comes from its spoiler alone.
    ASSERT_TRUE(ListCodec::decode(QJsonDocument(good).toJson()));
    for (const FailureCase &c : kFailures) {
        SCOPED_TRACE(c.name);
        QJsonObject spoilt = good.at(1).toObject();
        c.spoil(spoilt);
        QJsonArray list = good;
        list.replace(1, spoilt);
        EXPECT_FALSE(ListCodec::decode(QJsonDocument(list).toJson()));
    }
}

TEST(ListCodec, EachMissingRequiredKeyFailsTheWholeList)
{
    const QJsonObject good = writtenArray({fullRecord()}).at(0).toObject();
    // The nine keys minimalRecord writes; removing any one must fail.
    for (const char *key : {"id", "sourceURL", "fileName", "destinationFolder", "status", "receivedBytes",
                            "speedBytesPerSecond", "spans", "connectionCount"}) {
        SCOPED_TRACE(key);
        QJsonObject spoilt = good;
        spoilt.remove(QLatin1String(key));
        EXPECT_FALSE(ListCodec::decode(QJsonDocument(QJsonArray{spoilt}).toJson()));
    }
}

TEST(ListCodec, TextThatIsNotAnArrayOfRecordsFails)
{
    // Covers empty text, non-JSON, a bare object, array elements that are not records, unclosed or
    // unopened brackets, a JSON string, trailing text and an empty element.
    for (const char *text : {"", "not json", "{}", "[1]", "[null]", "[[]]", "[{}]", "[", "\"[]\"", "[] x", "[,]", "]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ListCodec::decode(QByteArray(text)));
    }
    // An empty list reads as "[]".
    const auto empty = ListCodec::decode("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

// The list is read record by record: its top level must be cut exactly where Qt's parser would.
TEST(ListCodec, TheTopLevelIsCutOnlyOutsideStrings)
{
    DownloadItem tricky = fullRecord();
    // Braces, brackets, a comma and an escaped quote inside the name would split the record if the
    // top level were cut inside strings.
    tricky.fileName = QStringLiteral("a}b],{\"c\\\" {[.bin");
    // A lone backslash is written as an escaped backslash. The cut must not read it as escaping
    // the closing quote.
    tricky.errorMessage = QStringLiteral("\\");
    const QByteArray compact = QJsonDocument(writtenArray({tricky, fullRecord()})).toJson(QJsonDocument::Compact);
    const QByteArray indented = QJsonDocument(writtenArray({tricky, fullRecord()})).toJson(QJsonDocument::Indented);
    // Compact and indented output, a UTF-8 byte order mark in front, and trailing whitespace must
    // all read the same.
    for (const QByteArray &text : {compact, indented, QByteArray("\xEF\xBB\xBF") + compact, compact + "\n\t "}) {
        const auto read = ListCodec::decode(text);
        ASSERT_TRUE(read) << text.toStdString();
        ASSERT_EQ(read->size(), 2);
        EXPECT_EQ(read->at(0).fileName, tricky.fileName);
        EXPECT_EQ(read->at(0).errorMessage, tricky.errorMessage);
    }
    // Respectively: no closing bracket, the last record left unclosed, a trailing comma, an extra
    // bracket, and a second record opened without a comma.
    for (const QByteArray &broken : {compact.chopped(1), compact.chopped(2) + "]", compact.chopped(1) + ",]",
                                     compact + "]", compact.left(compact.indexOf("},{") + 1) + " {"}) {
        EXPECT_FALSE(ListCodec::decode(broken)) << broken.toStdString();
    }
}

TEST(ListCodec, NonFiniteSpeedFailsTheWholeWrite)
{
    // Infinity and NaN have no JSON form, so encode returns nullopt for the whole list, not just
    // for the bad record.
    for (const double speed : {std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(speed);
        DownloadItem bad = minimalRecord();
        bad.speedBytesPerSecond = speed;
        EXPECT_EQ(ListCodec::encode({minimalRecord(), bad}), std::nullopt);
    }
}

} // namespace
} // namespace pelumbra
