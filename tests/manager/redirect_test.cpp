// A link that redirects: the spans go where the probe ended, and back through the link when
// that address stops working.
#include "transferbed.h"

#include "support/printers.h"

#include <atomic>

namespace pelumbra::test {
namespace {

class RedirectTest : public TransferBed
{
protected:
    // "/file.bin" sends each request to the next of two mirrors of `content`, as a mirror
    // redirector does; the mirrors name their copies with ETags of their own unless told
    // otherwise.
    QUrl mirrored(const QByteArray &content, bool sameEtag = false)
    {
        server.serve("/m1/file.bin", {content, true, "\"m1\""});
        server.serve("/m2/file.bin", {content, true, sameEtag ? "\"m1\"" : "\"m2\""});
        server.setHook([this](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            if (request.target != "/file.bin")
                return std::nullopt;
            ScriptedReply reply;
            reply.status = 302;
            reply.headers = {{"Location", m_redirects++ % 2 ? "/m2/file.bin" : "/m1/file.bin"}};
            return reply;
        });
        return server.url("/file.bin");
    }

    QList<QByteArray> targets() const
    {
        QList<QByteArray> list;
        for (const ReceivedRequest &request : server.requests())
            list.append(request.target);
        return list;
    }

    std::atomic<int> m_redirects{0};
};

TEST_F(RedirectTest, EverySpanComesFromTheMirrorTheProbeReached)
{
    const QByteArray content = randomBytes(3'000'000);
    const QUrl link = mirrored(content);
    startManager();
    const QUuid id = add(link);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("file.bin"))) == content);
    const QList<QByteArray> asked = targets();
    EXPECT_EQ(asked.count("/file.bin"), 1) << "the redirect is followed once, by the probe";
    EXPECT_EQ(asked.count("/m1/file.bin"), asked.size() - 1) << "every span from the first mirror";
    EXPECT_EQ(current(id).resolvedURL, server.url("/m1/file.bin").toString());
    EXPECT_EQ(current(id).sourceURL, link.toString());
}

TEST_F(RedirectTest, AMirrorThatStopsAnsweringSendsTheSpansBackThroughTheLink)
{
    const QByteArray content = randomBytes(2'000'000);
    const QUrl link = mirrored(content, true);
    // The first mirror answers the probe, then loses the file.
    server.setHook([this](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.target == "/file.bin") {
            ScriptedReply reply;
            reply.status = 302;
            reply.headers = {{"Location", m_redirects++ % 2 ? "/m2/file.bin" : "/m1/file.bin"}};
            return reply;
        }
        if (request.target == "/m1/file.bin" && request.header("Range") != QByteArray("bytes=0-0")) {
            ScriptedReply gone;
            gone.status = 404;
            return gone;
        }
        return std::nullopt;
    });
    startManager();
    const QUuid id = add(link);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("file.bin"))) == content);
    EXPECT_EQ(targets().count("/file.bin"), 2) << "the link is probed again once";
    EXPECT_EQ(current(id).resolvedURL, server.url("/m2/file.bin").toString());
}

} // namespace
} // namespace pelumbra::test
