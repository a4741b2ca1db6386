// pelumbra-cli's options for the way there: trusted authorities, proxies, speed limits,
// checksums and a new link, each through the command against servers on loopback.
#include "clirunner.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/socksproxy.h"
#include "support/testenvironment.h"
#include "support/tlsserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

class CliTransferOptions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString downloaded(const QString &name) const { return QDir(home.downloads()).filePath(name); }
    CliResult download(const QString &link, const QStringList &options = {}) const
    {
        return home.run(options + QStringList{QStringLiteral("-d"), home.downloads(), link});
    }

    CliHome home;
};

TEST_F(CliTransferOptions, APrivateAuthorityIsTrustedWhenNamedAndRefusedOtherwise)
{
    TlsServer server;
    if (!server.problem().isEmpty())
        GTEST_SKIP() << server.problem().toStdString();
    const QString link = server.url().toString();

    const CliResult refused = download(link);
    EXPECT_EQ(refused.exitCode, 4) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral(
        "The server's certificate is not trusted: it is issued by an authority this computer does not trust.")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(downloaded(QStringLiteral("hello.txt"))));

    const CliResult trusted = download(link, {QStringLiteral("--ca-certificate"), server.authorityFile()});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err.toStdString();
    EXPECT_EQ(CliHome::readFile(downloaded(QStringLiteral("hello.txt"))), TlsServer::kBody);
}

TEST_F(CliTransferOptions, TheEnvironmentsAuthorityFileIsTrusted)
{
    TlsServer server;
    if (!server.problem().isEmpty())
        GTEST_SKIP() << server.problem().toStdString();
    for (const char *variable : {"SSL_CERT_FILE", "CURL_CA_BUNDLE"}) {
        SCOPED_TRACE(variable);
        CliHome fresh;
        fresh.setEnvironment(QString::fromLatin1(variable), server.authorityFile());
        const CliResult result
            = fresh.run({QStringLiteral("-d"), fresh.downloads(), server.url().toString()});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(CliHome::readFile(QDir(fresh.downloads()).filePath(QStringLiteral("hello.txt"))), TlsServer::kBody);
    }
}

TEST_F(CliTransferOptions, AnAuthorityFileThatCannotBeReadIsAUsageError)
{
    const QString missing = home.path() + QStringLiteral("/missing.pem");
    const CliResult result
        = download(QStringLiteral("http://127.0.0.1:9/x"), {QStringLiteral("--ca-certificate"), missing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("The certificate authority file %1 cannot be read.").arg(missing)))
        << result.err.toStdString();
    EXPECT_TRUE(home.list().isEmpty()) << "nothing was added";
}

TEST_F(CliTransferOptions, DownloadsThroughASocksProxyWithItsPasswordAndNoProxyGoesAround)
{
    SocksProxy proxy{QStringLiteral("ann"), QStringLiteral("s3cret")};
    if (!proxy.problem().isEmpty())
        GTEST_SKIP() << proxy.problem().toStdString();
    ScriptedServer server;
    const QByteArray content = randomBytes(300'000);
    server.serve("/via.bin", {content, true, "\"p1\""});
    // "localhost" is resolved by the proxy (socks5h).
    QUrl link = server.url("/via.bin");
    link.setHost(QStringLiteral("localhost"));

    const QString proxyUrl = QStringLiteral("socks5h://ann:s3cret@127.0.0.1:%1").arg(proxy.port());
    const CliResult through = download(link.toString(), {QStringLiteral("--proxy"), proxyUrl, QStringLiteral("-c"), QStringLiteral("2")});
    EXPECT_EQ(through.exitCode, 0) << through.err.toStdString();
    EXPECT_TRUE(CliHome::readFile(downloaded(QStringLiteral("via.bin"))) == content);
    // The password was given for this run: neither the preferences nor the list keep it.
    const QByteArray settings = CliHome::readFile(home.path() + QStringLiteral("/.config/Pelumbra/Pelumbra.conf"));
    EXPECT_FALSE(settings.contains("s3cret"));
    EXPECT_FALSE(CliHome::readFile(home.listPath()).contains("s3cret"));

    // A wrong password fails as a network error, and nothing reaches the server.
    const int before = server.requestCount();
    const QString wrong = QStringLiteral("socks5h://ann:nope@127.0.0.1:%1").arg(proxy.port());
    const CliResult refused = download(server.url("/via.bin").toString(),
                                       {QStringLiteral("--proxy"), wrong});
    EXPECT_EQ(refused.exitCode, 4) << refused.err.toStdString();
    EXPECT_EQ(server.requestCount(), before);

    // The environment's proxy (which asks for a password) is passed by with --no-proxy.
    CliHome direct;
    direct.setEnvironment(QStringLiteral("all_proxy"), QStringLiteral("socks5h://127.0.0.1:%1").arg(proxy.port()));
    const QString plain = server.url("/via.bin").toString();
    const CliResult around = direct.run({QStringLiteral("-d"), direct.downloads(), QStringLiteral("--no-proxy"), plain});
    EXPECT_EQ(around.exitCode, 0) << around.err.toStdString();
}

TEST_F(CliTransferOptions, AProxyThatIsNoAddressIsAUsageError)
{
    for (const QStringList &options : {QStringList{QStringLiteral("--proxy"), QStringLiteral("ftp://h:1")},
                                       QStringList{QStringLiteral("--proxy"), QStringLiteral("socks5://h:1"),
                                                   QStringLiteral("--no-proxy")}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const CliResult result = download(QStringLiteral("http://127.0.0.1:9/x"), options);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.isEmpty());
    }
}

TEST_F(CliTransferOptions, AChecksumIsCheckedBeforeTheFileIsPlacedAndKeptForLaterRuns)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(2'000'000);
    server.serve("/good.iso", {content, true, "\"c1\""});
    server.serve("/bad.iso", {content, true, "\"c2\""});
    const auto digest = [&](QCryptographicHash::Algorithm algorithm) {
        return QString::fromLatin1(QCryptographicHash::hash(content, algorithm).toHex());
    };

    struct Case
    {
        const char *name;
        QCryptographicHash::Algorithm algorithm;
    };
    for (const Case &c : {Case{"sha-256", QCryptographicHash::Sha256}, Case{"sha-1", QCryptographicHash::Sha1},
                          Case{"sha-512", QCryptographicHash::Sha512}, Case{"md5", QCryptographicHash::Md5}}) {
        SCOPED_TRACE(c.name);
        CliHome fresh;
        const QString checksum = QString::fromLatin1(c.name) + u'=' + digest(c.algorithm).toUpper();
        const CliResult good = fresh.run({QStringLiteral("-d"), fresh.downloads(), QStringLiteral("--checksum"), checksum,
                                          server.url("/good.iso").toString()});
        EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
        EXPECT_TRUE(CliHome::readFile(QDir(fresh.downloads()).filePath(QStringLiteral("good.iso"))) == content);
    }

    // Another file's digest: the transfer fails, nothing is placed, no data is kept.
    const QString wrong = QStringLiteral("sha-256=") + QString(64, u'0');
    const CliResult bad = download(server.url("/bad.iso").toString(), {QStringLiteral("--checksum"), wrong});
    EXPECT_EQ(bad.exitCode, 1) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("does not match its SHA-256 checksum"))) << bad.err.toStdString();
    EXPECT_FALSE(bad.out.contains(QStringLiteral("Completed")));
    EXPECT_TRUE(QDir(home.downloads()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(home.bytesInPartFiles(), 0);
    ASSERT_EQ(home.list().size(), 1);
    EXPECT_EQ(home.list().first().status, TransferStatus::Failed);
    EXPECT_EQ(home.list().first().choices.checksum, wrong);

    // A later run without the option checks the kept checksum again.
    const CliResult again = home.run({QStringLiteral("--resume")});
    EXPECT_EQ(again.exitCode, 1) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("does not match"))) << again.err.toStdString();
    EXPECT_TRUE(QDir(home.downloads()).entryList(QDir::Files).isEmpty());
}

TEST_F(CliTransferOptions, AChecksumThatIsNoneOrForSeveralLinksIsAUsageError)
{
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--checksum"), QStringLiteral("sha-256=xyz"), QStringLiteral("http://127.0.0.1:9/a")},
          QStringList{QStringLiteral("--checksum"), QStringLiteral("md5=d41d8cd98f00b204e9800998ecf8427e"),
                      QStringLiteral("http://127.0.0.1:9/a"), QStringLiteral("http://127.0.0.1:9/b")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(QStringLiteral("--checksum"))) << result.err.toStdString();
    }
    EXPECT_TRUE(home.list().isEmpty());
}

// A loose lower bound only: at 256 KiB/s a megabyte takes about four seconds, without a limit
// a fraction of one on loopback. The rate itself is measured in bench/ratelimit.sh.
TEST_F(CliTransferOptions, SpeedLimitsHoldPerFileAndForAllFilesTogether)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(1'000'000);
    for (const char *path : {"/one.bin", "/two.bin", "/three.bin"})
        server.serve(path, {content, true, "\"r1\""});

    QElapsedTimer clock;
    clock.start();
    const CliResult single = download(server.url("/one.bin").toString(),
                                      {QStringLiteral("--limit-rate"), QStringLiteral("256K"), QStringLiteral("-c"),
                                       QStringLiteral("4")});
    const qint64 singleTime = clock.elapsed();
    EXPECT_EQ(single.exitCode, 0) << single.err.toStdString();
    EXPECT_TRUE(CliHome::readFile(downloaded(QStringLiteral("one.bin"))) == content);
    EXPECT_GE(singleTime, 2000) << "the four connections share the file's limit";
    ASSERT_EQ(home.list().size(), 1);
    EXPECT_EQ(home.list().first().choices.speedLimit, 256 * 1024) << "kept for a resume";

    clock.restart();
    const CliResult both = home.run({QStringLiteral("--total-limit-rate"), QStringLiteral("0.5M"), QStringLiteral("-j"),
                                     QStringLiteral("2"), QStringLiteral("-d"), home.downloads(),
                                     server.url("/two.bin").toString(), server.url("/three.bin").toString()});
    const qint64 bothTime = clock.elapsed();
    EXPECT_EQ(both.exitCode, 0) << both.err.toStdString();
    EXPECT_GE(bothTime, 2000) << "two files share the total limit";
    const QByteArray settings = CliHome::readFile(home.path() + QStringLiteral("/.config/Pelumbra/Pelumbra.conf"));
    EXPECT_FALSE(settings.contains("totalSpeedLimit")) << "for this run only";
}

TEST_F(CliTransferOptions, ARateThatIsNoneIsAUsageError)
{
    for (const char *option : {"--limit-rate", "--total-limit-rate"}) {
        const CliResult result = download(QStringLiteral("http://127.0.0.1:9/x"),
                                          {QString::fromLatin1(option), QStringLiteral("fast")});
        EXPECT_EQ(result.exitCode, 2) << option;
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(option))) << result.err.toStdString();
    }
}

// A transfer paused part-way (Ctrl-C) gets a new link: a mirror of the same file continues from
// the data on disk, another file starts again from the beginning.
TEST_F(CliTransferOptions, ANewLinkKeepsTheDataOnlyForTheSameFile)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(1'200'000);
    const QByteArray other = randomBytes(900'000, 5);
    server.serve("/expired.bin", {content, true, "\"same\""});
    server.serve("/mirror.bin", {content, true, "\"same\""});
    server.serve("/other.bin", {other, true, "\"other\""});

    for (const bool sameFile : {true, false}) {
        SCOPED_TRACE(sameFile ? "the same file" : "another file");
        CliHome fresh;
        QProcess first;
        fresh.start(first, {QStringLiteral("-d"), fresh.downloads(), QStringLiteral("--limit-rate"), QStringLiteral("200K"), server.url("/expired.bin").toString()});
        // The four spans share the limit: each then holds more than the bytes a resume reads
        // again to check that the file is the same.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.bytesInPartFiles() >= 400'000; }, 20000));
        ::kill(pid_t(first.processId()), SIGINT);
        EXPECT_EQ(CliHome::finish(first).exitCode, 130);
        ASSERT_EQ(fresh.list().size(), 1);
        const DownloadItem paused = fresh.list().first();
        ASSERT_EQ(paused.status, TransferStatus::Paused);
        const qint64 kept = fresh.bytesInPartFiles();
        ASSERT_GT(kept, 0);

        const int before = server.requestCount();
        const QUrl newLink = server.url(sameFile ? "/mirror.bin" : "/other.bin");
        const CliResult relinked
            = fresh.run({QStringLiteral("--relink"), uuidText(paused.id).left(8), newLink.toString()});
        EXPECT_EQ(relinked.exitCode, 0) << relinked.err.toStdString();
        ASSERT_EQ(fresh.list().size(), 1);
        EXPECT_EQ(fresh.list().first().sourceURL, newLink.toString());
        EXPECT_EQ(fresh.list().first().status, TransferStatus::Completed);
        // A transfer that starts again takes the name the new address suggests.
        const QString name = sameFile ? QStringLiteral("expired.bin") : QStringLiteral("other.bin");
        const QByteArray finished = CliHome::readFile(QDir(fresh.downloads()).filePath(name));
        EXPECT_TRUE(finished == (sameFile ? content : other));
        EXPECT_EQ(relinked.out.contains(QStringLiteral("serves the same file")), sameFile) << relinked.out.toStdString();
        EXPECT_EQ(relinked.out.contains(QStringLiteral("restart from the beginning")), !sameFile)
            << relinked.out.toStdString();
        // With the data kept, no request after the probe starts the file from its first byte.
        bool fromZero = false;
        for (const ReceivedRequest &request : server.requests().mid(before + 1)) {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            if (range.startsWith("bytes=0-") && range != "bytes=0-0")
                fromZero = true;
        }
        EXPECT_EQ(fromZero, !sameFile);
    }
}

TEST_F(CliTransferOptions, ANewLinkIsRefusedForARunningOrUnknownTransfer)
{
    DownloadItem done;
    done.id = QUuid::createUuid();
    done.sourceURL = QStringLiteral("http://127.0.0.1:9/done.bin");
    done.fileName = QStringLiteral("done.bin");
    done.destinationFolder = home.downloads();
    done.status = TransferStatus::Completed;
    home.writeList({done});
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--relink"), uuidText(done.id).left(8), QStringLiteral("http://127.0.0.1:9/new")},
          QStringList{QStringLiteral("--relink"), QStringLiteral("ffffffff"), QStringLiteral("http://127.0.0.1:9/new")},
          QStringList{QStringLiteral("--relink"), uuidText(done.id).left(8)}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.isEmpty());
    }
    EXPECT_EQ(home.list().first().sourceURL, done.sourceURL);
}

} // namespace
} // namespace pelumbra::test
