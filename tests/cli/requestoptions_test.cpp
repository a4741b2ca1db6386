// pelumbra-cli's header fields, referrer, user agent and cookies file: sent with every request of
// a transfer (the probe, each span, a span tried again, a resumed run), kept with its record in a
// list only its owner reads, never shown, and refused when they could break a request.
#include "clirunner.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <csignal>

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

// Cookies for 127.0.0.1: two that go with /files/ links over plain HTTP, and those that do not
// (a secure one, an expired one, another path, another host) and a line that is no cookie.
const QByteArray kCookies = "# Netscape HTTP Cookie File\n"
                            "127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tsecret-session\n"
                            "#HttpOnly_127.0.0.1\tFALSE\t/files\tFALSE\t4102444800\tlogin\tsecret-login\n"
                            "127.0.0.1\tFALSE\t/\tTRUE\t0\ttls\tonly\n"
                            "127.0.0.1\tFALSE\t/\tFALSE\t1500000000\told\texpired\n"
                            "127.0.0.1\tFALSE\t/other\tFALSE\t0\telsewhere\tno\n"
                            "example.org\tFALSE\t/\tFALSE\t0\tforeign\tno\n"
                            "127.0.0.1\tFALSE\t/\n";
const QByteArray kCookieHeader = "login=secret-login; sid=secret-session";

class CliRequestOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        cookiesFile = home.path() + QStringLiteral("/cookies.txt");
        CliHome::writeFile(cookiesFile, kCookies);
    }

    QStringList siteOptions() const
    {
        return {QStringLiteral("--header"), QStringLiteral("X-Token: secret-token"), QStringLiteral("--header"),
                QStringLiteral("Accept-Language: eo"), QStringLiteral("--referer"), QStringLiteral("http://127.0.0.1/page.html"),
                QStringLiteral("--user-agent"), QStringLiteral("Tester/2.0"), QStringLiteral("--load-cookies"), cookiesFile};
    }

    static void expectSiteFields(const ReceivedRequest &request)
    {
        SCOPED_TRACE((request.target + ' ' + request.header("Range").value_or("no range")).toStdString());
        EXPECT_EQ(request.header("X-Token"), QByteArray("secret-token"));
        EXPECT_EQ(request.header("Accept-Language"), QByteArray("eo"));
        EXPECT_EQ(request.header("Referer"), QByteArray("http://127.0.0.1/page.html"));
        EXPECT_EQ(request.header("User-Agent"), QByteArray("Tester/2.0"));
        EXPECT_EQ(request.header("Cookie"), kCookieHeader);
    }

    CliHome home;
    QString cookiesFile;
};

TEST_F(CliRequestOptions, GoWithTheProbeEverySpanARetryAndAResume)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(1'200'000);
    server.serve("/files/a.bin", {content, true, "\"a\""});
    // The first request for a span past the first one is cut short: that span is tried again,
    // from the bytes it got.
    std::atomic<qint64> spoiledStart = -1;
    const auto startOf = [](const ReceivedRequest &request) {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        return range.startsWith("bytes=") ? range.mid(6, range.indexOf('-') - 6).toLongLong() : -1;
    };
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        qint64 none = -1;
        if (startOf(request) <= 0 || !spoiledStart.compare_exchange_strong(none, startOf(request)))
            return std::nullopt;
        ScriptedReply reply = server.fileReply(request);
        reply.declaredLength = reply.body.size();
        reply.body.truncate(20'000);
        return reply;
    });
    // Tried again from the span's start or from the bytes it kept.
    const auto retried = [&] {
        const QList<ReceivedRequest> requests = server.requests();
        return std::count_if(requests.cbegin(), requests.cend(), [&](const ReceivedRequest &request) {
                   return startOf(request) >= spoiledStart && startOf(request) <= spoiledStart + 20'000;
               })
            >= 2;
    };

    QProcess first;
    home.start(first, siteOptions() + QStringList{QStringLiteral("-c4"), QStringLiteral("--limit-rate"), QStringLiteral("100K"), QStringLiteral("-d"), home.downloads(), server.url("/files/a.bin").toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return spoiledStart >= 0 && retried() && home.bytesInPartFiles() >= 100'000; }, 30000));
    ::kill(pid_t(first.processId()), SIGINT);
    const CliResult interrupted = CliHome::finish(first);
    ASSERT_EQ(interrupted.exitCode, 130) << interrupted.err.toStdString();
    const int firstRun = server.requestCount();

    // The list keeps them for the resume, and only its owner reads it.
    ASSERT_EQ(home.list().size(), 1);
    EXPECT_EQ(home.list().first().site.cookies.toUtf8(), kCookieHeader);
    EXPECT_EQ(QFileInfo(home.listPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const CliResult resumed = home.run({QStringLiteral("--resume")});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_EQ(CliHome::readFile(QDir(home.downloads()).filePath(QStringLiteral("a.bin"))), content);

    const QList<ReceivedRequest> requests = server.requests();
    ASSERT_GT(requests.size(), firstRun) << "the resumed run asked again";
    for (const ReceivedRequest &request : requests)
        expectSiteFields(request);
    EXPECT_GE(firstRun, 6) << "a probe, four spans and a span tried again in the first run";
    EXPECT_GE(requests.size() - firstRun, 2) << "a probe and spans in the resumed run";

    // Neither the output nor the list shows a secret.
    const CliResult listed = home.run({QStringLiteral("--list")});
    const CliResult json = home.run({QStringLiteral("--list"), QStringLiteral("--json")});
    for (const QString &shown : {interrupted.out + interrupted.err, resumed.out + resumed.err, listed.out, json.out}) {
        for (const char *secret : {"secret-session", "secret-login", "secret-token"})
            EXPECT_FALSE(shown.contains(QLatin1String(secret))) << shown.toStdString();
    }
}

TEST_F(CliRequestOptions, TheSameCommandAgainReplacesWhatItGivesAndKeepsTheRest)
{
    ScriptedServer server;
    server.serve("/files/b.bin", {randomBytes(50'000), true, "\"b\""});
    const QString link = server.url("/files/b.bin").toString();
    DownloadItem paused;
    paused.id = QUuid::createUuid();
    paused.sourceURL = link;
    paused.fileName = QStringLiteral("b.bin");
    paused.destinationFolder = home.downloads();
    paused.status = TransferStatus::Paused;
    paused.site.referrer = QStringLiteral("http://127.0.0.1/old.html");
    paused.site.userAgent = QStringLiteral("Old/1");
    paused.site.headers = {{QStringLiteral("X-Old"), QStringLiteral("1")}};
    home.writeList({paused});

    const CliResult result
        = home.run({QStringLiteral("--header"), QStringLiteral("X-New: 2"), QStringLiteral("--user-agent"), QStringLiteral("New/2"), link});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    ASSERT_EQ(home.list().size(), 1) << "no copy";
    const ReceivedRequest last = server.lastRequest();
    EXPECT_EQ(last.header("Referer"), QByteArray("http://127.0.0.1/old.html"));
    EXPECT_EQ(last.header("User-Agent"), QByteArray("New/2"));
    EXPECT_EQ(last.header("X-New"), QByteArray("2"));
    EXPECT_FALSE(last.header("X-Old")) << "the header fields given replace the transfer's own";
}

TEST_F(CliRequestOptions, ACookiesFileSaysWhatItSkipsAndWhichLinksGetNone)
{
    ScriptedServer server;
    server.serve("/files/c.bin", {QByteArray(1000, 'c')});
    server.serve("/plain/d.bin", {QByteArray(1000, 'd')});
    // The same server by another name: the cookies are for 127.0.0.1 only.
    const QString other = QStringLiteral("http://localhost:%1/plain/d.bin").arg(server.port());
    const CliResult result = home.run({QStringLiteral("--load-cookies"), cookiesFile, QStringLiteral("-d"), home.downloads(),
                                       server.url("/files/c.bin").toString(), other});
    EXPECT_TRUE(result.err.contains(QStringLiteral("Lines of the cookies file %1 that hold no cookie were skipped: 1.").arg(cookiesFile)))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("No cookie of %1 is for %2").arg(cookiesFile, other))) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("is for %1").arg(server.url("/files/c.bin").toString())));
    for (const ReceivedRequest &request : server.requests()) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_EQ(request.header("Cookie"), request.target.startsWith("/plain/") ? std::nullopt : std::optional(kCookieHeader));
    }
}

TEST_F(CliRequestOptions, FieldsThatCouldBreakARequestAreRefused)
{
    struct Case
    {
        QStringList options;
        const char *says;
    };
    const Case cases[] = {
        {{QStringLiteral("--header"), QStringLiteral("X-Split: a\r\nX-Evil: 1")}, "control character"},
        {{QStringLiteral("--header"), QStringLiteral("X-Nul: a\x01b")}, "control character"},
        {{QStringLiteral("--header"), QStringLiteral("no colon")}, "is not a header"},
        {{QStringLiteral("--header"), QStringLiteral("Bad Name: v")}, "is not the name of a header"},
        {{QStringLiteral("--header"), QStringLiteral("Na(me: v")}, "is not the name of a header"},
        {{QStringLiteral("--header"), QStringLiteral("Range: bytes=0-")}, "sets the header Range itself"},
        {{QStringLiteral("--referer"), QStringLiteral("http://a/\nX-Evil: 1")}, "--referer takes text on one line"},
        {{QStringLiteral("--user-agent"), QStringLiteral(" ")}, "--user-agent takes text on one line"},
        {{QStringLiteral("--load-cookies"), QStringLiteral("/nonexistent/cookies.txt")}, "cannot be read"},
        {{QStringLiteral("--resume"), QStringLiteral("--header"), QStringLiteral("X-A: 1")}, "--resume alone gives none"},
        {{QStringLiteral("--resume"), QStringLiteral("--limit-rate"), QStringLiteral("1M")}, "--total-limit-rate limits all"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QStringList links = c.options.contains(QStringLiteral("--resume")) ? QStringList() : QStringList{QStringLiteral("http://127.0.0.1:9/x.bin")};
        const CliResult result = home.run(c.options + links);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(QLatin1String(c.says))) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QLatin1String("X-Evil: 1\n"))) << "never echoed as a line of its own";
        EXPECT_TRUE(home.list().isEmpty()) << "nothing was added";
    }
}

} // namespace
} // namespace pelumbra::test
