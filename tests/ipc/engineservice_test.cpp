/*
 * Runs the owner's EngineService on a manager with fake parts and talks to it in this process
 * through EngineClient, raw QLocalSocket frames and a scripted HTTP server. The tests cover adding
 * links with their outcomes and order, site fields reaching every request while staying out of
 * list answers, listing, following changes and forgetting followers that leave, and refusing bad
 * or oversized messages. The fixture's ask and next wait in the event loop so the service can run
 * between sending and reading.
 */
#include "ipc/engineclient.h"
#include "ipc/protocol.h"
#include "ipc/remoteitems.h"
#include "model/listcodec.h"
#include "owner/engineserver.h"
#include "owner/engineservice.h"
#include "support/managerwithfakes.h"
#include "support/scriptedserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace pelumbra::owner {
namespace {

constexpr int kWaitMs = 5000;

// The owner's service on a manager with fakes, and clients talking to it in this process
// (reading in the event loop, so that the service can answer).
class EngineServiceTest : public test::ManagerWithFakes
{
protected:
    void SetUp() override
    {
        ManagerWithFakes::SetUp();
        service = std::make_unique<EngineService>(*manager);
        // Every test needs a listening service; ASSERT stops the test here if the socket could not
        // be opened.
        ASSERT_TRUE(service->listen()) << service->error().toStdString();
    }
    void TearDown() override
    {
        // The service goes first, and the clients parented to it go with it, before the manager it
        // was built on.
        service.reset();
        ManagerWithFakes::TearDown();
    }

    // Sends the request and returns the next answer.
    QJsonObject ask(ipc::EngineClient &client, const QJsonObject &request)
    {
        EXPECT_TRUE(client.send(request));
        return next(client);
    }
    QJsonObject next(ipc::EngineClient &client)
    {
        std::optional<QJsonObject> answer;
        const auto link = QObject::connect(&client, &ipc::EngineClient::messageReceived,
                                           [&](const QJsonObject &m) { answer = answer.value_or(m); });
        client.startReading();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
        // Disconnecting keeps the lambda, which captures a local by reference, from running after
        // this call returns.
        QObject::disconnect(link);
        // On timeout an empty object comes back, and the failed EXPECT above reports it.
        return answer.value_or(QJsonObject());
    }
    ipc::EngineClient &connected()
    {
        // Parented to the service, so the client needs no delete and is gone before the manager in
        // TearDown.
        auto *client = new ipc::EngineClient(service.get());
        EXPECT_TRUE(client->connectTo(service->path())) << client->error().toStdString();
        return *client;
    }

    static QJsonObject addRequest(const QStringList &urls, bool raise = false)
    {
        QJsonArray links;
        for (const QString &url : urls)
            links.append(QJsonObject{{QStringLiteral("url"), url}});
        QJsonObject request = ipc::message(QStringLiteral("add"));
        request.insert(QStringLiteral("links"), links);
        request.insert(QStringLiteral("raise"), raise);
        return request;
    }

    std::unique_ptr<EngineService> service;
};

TEST_F(EngineServiceTest, GreetingNamesTheOwnerProgram)
{
    const QJsonObject answer = ask(connected(), ipc::message(QStringLiteral("hello")));
    EXPECT_EQ(answer.value(QStringLiteral("type")).toString(), QStringLiteral("owner"));
    EXPECT_EQ(answer.value(QStringLiteral("pid")).toInteger(), QCoreApplication::applicationPid());
}

TEST_F(EngineServiceTest, AddedLinksReachTheManagerAndEachGetsItsOutcome)
{
    QSignalSpy raised(service.get(), &EngineService::raiseRequested);
    // The link to a closed port is still taken in as a transfer, while the gopher link is refused
    // with an error in its own result. raise set to true must emit raiseRequested once.
    const QJsonObject answer = ask(connected(), addRequest({QString::fromLatin1(kClosedPort) + QStringLiteral("/a.iso"), QStringLiteral("gopher://x/")}, true));
    ASSERT_EQ(answer.value(QStringLiteral("type")).toString(), QStringLiteral("added"));
    const QJsonArray results = answer.value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 2);
    ASSERT_EQ(manager->items().size(), 1);
    // Results keep the order of the links, so the first result carries the new item's id.
    EXPECT_EQ(results[0].toObject().value(QStringLiteral("id")).toString(), uuidText(manager->items().first().id));
    EXPECT_FALSE(results[1].toObject().value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(EngineServiceTest, LinksKeepTheirOrderAcrossRequestsPlacedOneAfterTheOther)
{
    const QString base = QString::fromLatin1(kClosedPort);
    ask(connected(), addRequest({base + QStringLiteral("/1.bin"), base + QStringLiteral("/2.bin")}));
    // A second batch of the same command goes after the first, a third with its own choices
    // from a row beyond the list's end goes last.
    QJsonObject second = addRequest({base + QStringLiteral("/3.bin")});
    second.insert(QStringLiteral("at"), 2);
    ask(connected(), second);
    QJsonObject third = addRequest({});
    third.insert(QStringLiteral("links"),
                 QJsonArray{QJsonObject{{QStringLiteral("url"), base + QStringLiteral("/4.bin")},
                                        {QStringLiteral("choices"), QJsonObject{{QStringLiteral("fileName"), QStringLiteral("four.bin")}}}}});
    // A row far past the end of the list puts the link last rather than failing.
    third.insert(QStringLiteral("at"), 99);
    ask(connected(), third);

    QStringList order;
    for (const DownloadItem &item : manager->items())
        order << item.fileName;
    EXPECT_EQ(order, (QStringList{QStringLiteral("1.bin"), QStringLiteral("2.bin"), QStringLiteral("3.bin"), QStringLiteral("four.bin")}));
}

TEST_F(EngineServiceTest, SiteFieldsGoWithTheProbeAndEverySpanAndStayInTheOwner)
{
    test::ScriptedServer server;
    // Three connections on a 3 000 000 byte file make the manager split the download into spans,
    // each a request of its own.
    server.serve("/site.bin", test::ServedFile{QByteArray(3'000'000, 'x')});
    manager->setConnectionCount(3);
    QJsonObject link{{QStringLiteral("url"), server.url("/site.bin").toString()},
                     {QStringLiteral("referrer"), QStringLiteral("http://127.0.0.1/page.html")},
                     {QStringLiteral("userAgent"), QStringLiteral("TestBrowser/1.0")},
                     {QStringLiteral("cookies"), QStringLiteral("session=abc; theme=dark")}};
    ipc::EngineClient &client = connected();
    // A header field that could break a request is refused with the whole request.
    for (const QJsonValue &headers :
         {QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("X-Split")}, {QStringLiteral("value"), QStringLiteral("a\r\nX-Evil: 1")}}}),
          QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Bad Name")}, {QStringLiteral("value"), QStringLiteral("v")}}}),
          QJsonValue(QJsonArray{QStringLiteral("X-A: 1")}), QJsonValue(QStringLiteral("X-A: 1"))}) {
        QJsonObject refused = link;
        refused.insert(QStringLiteral("headers"), headers);
        QJsonObject request = ipc::message(QStringLiteral("add"));
        request.insert(QStringLiteral("links"), QJsonArray{refused});
        EXPECT_EQ(ask(client, request).value(QStringLiteral("type")).toString(), QStringLiteral("error"));
    }
    // A refused link must not leave a half-added transfer.
    EXPECT_TRUE(manager->items().isEmpty());
    // The headers are built with ipc::siteObject, so the request uses the same form the service
    // reads.
    link.insert(QStringLiteral("headers"), ipc::siteObject(SiteRequest{{}, {}, {}, {{QStringLiteral("X-Token"), QStringLiteral("t-1")}}}).value(QStringLiteral("headers")));
    QJsonObject request = ipc::message(QStringLiteral("add"));
    request.insert(QStringLiteral("links"), QJsonArray{link});
    ask(client, request);
    // The download must finish before the server's request list holds the probe and every span.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->items().first().status == TransferStatus::Completed; }, 20000))
        << manager->items().first().errorMessage.value_or(QString()).toStdString();

    const QList<test::ReceivedRequest> requests = server.requests();
    ASSERT_GE(requests.size(), 2); // the probe and the spans
    for (const test::ReceivedRequest &received : requests) {
        SCOPED_TRACE(received.header("Range").value_or("no range").toStdString());
        EXPECT_EQ(received.header("Referer"), QByteArray("http://127.0.0.1/page.html"));
        EXPECT_EQ(received.header("User-Agent"), QByteArray("TestBrowser/1.0"));
        EXPECT_EQ(received.header("Cookie"), QByteArray("session=abc; theme=dark"));
        EXPECT_EQ(received.header("X-Token"), QByteArray("t-1"));
    }
    // The owner keeps the cookies in the transfer's record.
    EXPECT_EQ(manager->items().first().site.cookies, QStringLiteral("session=abc; theme=dark"));
    // Other programs see the transfer, not the site's cookies.
    const QJsonObject listed = ask(client, ipc::message(QStringLiteral("list")));
    // The list answer must hold neither the cookie value nor the extra header's value.
    EXPECT_FALSE(QJsonDocument(listed).toJson().contains("session=abc"));
    EXPECT_FALSE(QJsonDocument(listed).toJson().contains("t-1"));
}

TEST_F(EngineServiceTest, ListAnswersTheRecordsOfTheList)
{
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/one.bin"));
    const QJsonObject answer = ask(connected(), ipc::message(QStringLiteral("list")));
    // The list answer's items are decoded with ListCodec, so they must be in the list file's own
    // record form.
    const auto items = ListCodec::decode(QJsonDocument(answer.value(QStringLiteral("items")).toArray()).toJson());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first().fileName, QStringLiteral("one.bin"));
}

TEST_F(EngineServiceTest, FollowerHearsOfChangesToItsTransfers)
{
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/followed.bin"));
    const QUuid id = manager->items().first().id;
    ipc::EngineClient &client = connected();
    QJsonObject follow = ipc::message(QStringLiteral("follow"));
    follow.insert(QStringLiteral("ids"), QJsonArray{uuidText(id)});
    const QJsonObject first = ask(client, follow);
    EXPECT_EQ(first.value(QStringLiteral("items")).toArray().size(), 1);
    manager->pause(id);
    // Pausing and then resuming puts the transfer back in the queue, which counts as a change that
    // must reach the follower.
    manager->resume(id); // back in the queue: a change the follower hears of
    const QJsonObject later = next(client);
    EXPECT_EQ(later.value(QStringLiteral("type")).toString(), QStringLiteral("items"));
}

// Changes reach followers through one timer of the service, which gathers them for a moment.
// This catches that timer (a QTimer inside the service object, or below it) when it fires.
class FollowTimerCatcher : public QObject
{
public:
    explicit FollowTimerCatcher(const EngineService &service) : m_service(&service)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FollowTimerCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    QTimer *timer = nullptr;

protected:
    // Never filters an event out. It only records the last QTimer of the service that fired.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer *>(watched) && belongsToService(watched))
            timer = static_cast<QTimer *>(watched);
        return false;
    }

private:
    bool belongsToService(const QObject *object) const
    {
        const auto begin = reinterpret_cast<quintptr>(m_service);
        const auto at = reinterpret_cast<quintptr>(object);
        // A QTimer held as a member has no QObject parent, so it is recognised by its address
        // lying inside the service object's memory.
        if (at >= begin && at < begin + sizeof(EngineService))
            return true;
        // Otherwise any QObject ancestor that is the service counts.
        for (const QObject *above = object->parent(); above; above = above->parent()) {
            if (above == m_service)
                return true;
        }
        return false;
    }

    const EngineService *m_service;
};

// Once a follower's connection is gone, a change of the transfer it followed starts no delivery:
// the service keeps nothing of the connection (whose object is deleted) to send to.
TEST_F(EngineServiceTest, FollowerThatLeavesIsForgotten)
{
    // Holding the queue keeps the manager from changing the transfer by itself, so each change
    // comes from the test.
    manager->holdQueue(true); // only the test changes the transfer
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/left.bin"));
    const QUuid id = manager->items().first().id;
    const FollowTimerCatcher catcher(*service);
    auto *client = &connected();
    QJsonObject follow = ipc::message(QStringLiteral("follow"));
    follow.insert(QStringLiteral("ids"), QJsonArray{uuidText(id)});
    ask(*client, follow);
    // Following twice must not leave a second hold on the connection once it closes.
    ask(*client, follow); // asked twice on one connection
    // While it follows, a change reaches it through the timer.
    manager->pause(id);
    EXPECT_EQ(next(*client).value(QStringLiteral("type")).toString(), QStringLiteral("items"));
    ASSERT_NE(catcher.timer, nullptr) << "no timer of the service brought the change";
    // Waiting until the timer stops means that a running timer later can only come from a new
    // change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.timer->isActive(); }, kWaitMs));

    delete client;
    // The owner deletes its end of the connection once the client is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->findChildren<EngineConnection *>().isEmpty(); }, kWaitMs));
    manager->resume(id);
    manager->pause(id);
    // Two changes to the followed transfer must not start the timer now that no one follows it.
    EXPECT_FALSE(catcher.timer->isActive()) << "a change is on its way to a follower that left";
}

TEST_F(EngineServiceTest, RequestsThatDoNotFitAreAnsweredWithAnError)
{
    struct Case
    {
        const char *question;
        QJsonObject request;
    };
    QJsonObject noLinks = ipc::message(QStringLiteral("add"));
    QJsonObject urlNotText = ipc::message(QStringLiteral("add"));
    urlNotText.insert(QStringLiteral("links"), QJsonArray{QJsonObject{{QStringLiteral("url"), 5}}});
    QJsonObject badIds = ipc::message(QStringLiteral("follow"));
    badIds.insert(QStringLiteral("ids"), QJsonArray{QStringLiteral("not-an-id")});
    QJsonObject cookieWithLineBreak = ipc::message(QStringLiteral("add"));
    cookieWithLineBreak.insert(QStringLiteral("links"),
                               QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/x")},
                                                      {QStringLiteral("cookies"), QStringLiteral("a=1\r\nX-Evil: 1")}}});
    // Each case goes over one connection in turn, so every refusal must also leave the connection
    // usable for the next one.
    const Case cases[] = {
        {"an unknown request", ipc::message(QStringLiteral("format-disk"))},
        {"a cookie that would start another header field", cookieWithLineBreak},
        {"add without links", noLinks},
        {"a url that is not text", urlNotText},
        {"follow without ids", badIds},
    };
    ipc::EngineClient &client = connected();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const QJsonObject answer = ask(client, c.request);
        EXPECT_EQ(answer.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
        EXPECT_FALSE(answer.value(QStringLiteral("error")).toString().isEmpty());
    }
    // None of the refused add requests may add a transfer.
    EXPECT_TRUE(manager->items().isEmpty());
    // The same connection still works.
    EXPECT_EQ(ask(client, ipc::message(QStringLiteral("hello"))).value(QStringLiteral("type")).toString(), QStringLiteral("owner"));
}

TEST_F(EngineServiceTest, GarbageAndOversizedMessagesGetAnErrorAndNeverReachTheManager)
{
    QLocalSocket raw;
    raw.connectToServer(service->path());
    ASSERT_TRUE(raw.waitForConnected(kWaitMs));
    // A well-framed body that is not JSON: answered, the connection stays.
    QByteArray header(4, Qt::Uninitialized);
    // A frame is a 4-byte big-endian length and then that many body bytes. Here the body is 5
    // bytes that are not JSON.
    qToBigEndian(quint32(5), header.data());
    raw.write(header + "hello");
    // The reader parses the owner's answers in the same frame format, up to the answer size limit.
    ipc::FrameReader reader(ipc::kMaxAnswerBytes);
    std::optional<ipc::FrameReader::Result> answer;
    ASSERT_TRUE(QTest::qWaitFor([&] { reader.append(raw.readAll()); return bool(answer = reader.next()); }, kWaitMs));
    EXPECT_EQ(answer->message.value(QStringLiteral("type")).toString(), QStringLiteral("error"));
    EXPECT_EQ(raw.state(), QLocalSocket::ConnectedState);

    // A length over the limit: answered, then the owner ends the connection.
    qToBigEndian(quint32(ipc::kMaxRequestBytes + 1), header.data());
    // Only 4096 body bytes follow a length over the limit, so the owner must answer from the
    // length alone without waiting for the rest.
    raw.write(header + QByteArray(4096, 'x'));
    answer.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { reader.append(raw.readAll()); return bool(answer = reader.next()); }, kWaitMs));
    EXPECT_TRUE(answer->message.value(QStringLiteral("error")).toString().contains(QLatin1String("too long")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(manager->items().isEmpty());
}

} // namespace
} // namespace pelumbra::owner
