// pelumbra-cli against nginx over HTTPS with HTTP/2: libcurl would carry every span as a stream
// of one TCP connection, and the spans would share its window and whatever paces it.
#include "clirunner.h"
#include "support/nginxserver.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace pelumbra::test {
namespace {

TEST(CliOverHttp2, SpansRunningAtTheSameTimeNeverShareATcpConnection)
{
    if (const QString reason = NginxServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    for (const int connections : {4, 8}) {
        SCOPED_TRACE(connections);
        CliHome home;
        ASSERT_TRUE(home.isValid());
        QTemporaryDir served(temporaryHome() + QStringLiteral("/www-XXXXXX"));
        // Spans of the smallest size the planner cuts, each paced to about a second, so that all
        // of them are under way together.
        const QByteArray content = randomBytes(qint64(connections) * 1'000'000, quint32(connections));
        {
            QFile file(QDir(served.path()).filePath(QStringLiteral("image.bin")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(content), content.size());
        }
        NginxServer nginx(served.path(), NginxOptions{true, QStringLiteral("1m")});
        ASSERT_TRUE(nginx.isRunning()) << nginx.errorText().toStdString();

        const CliResult outcome = home.run({QStringLiteral("-c"), QString::number(connections), QStringLiteral("--ca-certificate"),
                                            nginx.certificateFile(), QStringLiteral("-d"), home.downloads(),
                                            nginx.url(QStringLiteral("/image.bin")).toString()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(CliHome::readFile(QDir(home.downloads()).filePath(QStringLiteral("image.bin"))) == content);

        // The probe asks for the first byte only; every other request is a span.
        QList<NginxLogLine> spans;
        for (const NginxLogLine &line : nginx.accessLog()) {
            EXPECT_EQ(line.protocol, QStringLiteral("HTTP/2.0")) << line.request.toStdString();
            if (line.range != QStringLiteral("bytes=0-0"))
                spans.append(line);
        }
        ASSERT_GE(spans.size(), connections);

        QSet<qint64> tcpConnections;
        QStringList shared;
        int mostAtOnce = 0;
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const NginxLogLine &span = spans[i];
            EXPECT_EQ(span.status, 206) << span.range.toStdString();
            tcpConnections.insert(span.connection);
            int atOnce = 0;
            for (qsizetype j = 0; j < spans.size(); ++j) {
                const NginxLogLine &other = spans[j];
                if (other.startMs <= span.startMs && span.startMs < other.endMs)
                    ++atOnce;
                if (j > i && other.connection == span.connection && other.startMs < span.endMs && span.startMs < other.endMs)
                    shared.append(QStringLiteral("%1 and %2 on connection %3").arg(span.range, other.range).arg(span.connection));
            }
            mostAtOnce = std::max(mostAtOnce, atOnce);
        }
        EXPECT_TRUE(shared.isEmpty()) << "spans ran together on one connection: " << shared.join(QStringLiteral("; ")).toStdString();
        EXPECT_GE(tcpConnections.size(), connections);
        EXPECT_EQ(mostAtOnce, connections) << "the spans did not all run at the same time";
    }
}

// A speed limit holds a connection back by pausing its stream until the limit lets it go on: over
// HTTP/2 the stream must come back each time, to the last byte. A loose lower bound only: at
// 2 MiB/s four MB take about two seconds, without a limit a fraction of one.
TEST(CliOverHttp2, ALimitedDownloadPausesAndResumesItsStreamsToTheLastByte)
{
    if (const QString reason = NginxServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    CliHome home;
    ASSERT_TRUE(home.isValid());
    QTemporaryDir served(temporaryHome() + QStringLiteral("/www-XXXXXX"));
    const QByteArray content = randomBytes(4'000'000, 7);
    {
        QFile file(QDir(served.path()).filePath(QStringLiteral("image.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    NginxServer nginx(served.path(), NginxOptions{true, QString()});
    ASSERT_TRUE(nginx.isRunning()) << nginx.errorText().toStdString();

    QElapsedTimer clock;
    clock.start();
    const CliResult outcome = home.run({QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("--limit-rate"),
                                        QStringLiteral("2M"), QStringLiteral("--ca-certificate"), nginx.certificateFile(),
                                        QStringLiteral("-d"), home.downloads(), nginx.url(QStringLiteral("/image.bin")).toString()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(CliHome::readFile(QDir(home.downloads()).filePath(QStringLiteral("image.bin"))) == content);
    EXPECT_GE(clock.elapsed(), 1500) << "the limit did not hold the streams back";
    for (const NginxLogLine &line : nginx.accessLog())
        EXPECT_EQ(line.protocol, QStringLiteral("HTTP/2.0")) << line.request.toStdString();
}

} // namespace
} // namespace pelumbra::test
