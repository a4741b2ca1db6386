/*
 * Runs the probe and one segment worker against a real nginx serving a generated 3'000'000-byte
 * file, and skips when nginx is unavailable. The probe's size, strong ETag and Last-Modified go
 * into the worker setup, so the worker asks for the middle megabyte under If-Range. A second run
 * uses an ETag the server never issued. That run must end as serverChanged and keep none of the
 * body.
 */
#include "engineruns.h"
#include "support/nginxserver.h"
#include "support/printers.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelumbra;
using namespace pelumbra::test;

namespace {

// A real server: its own size, strong ETag and Last-Modified, and its own range handling.
TEST(AgainstNginx, ProbesARealFileAndFetchesASpanWithItsETag)
{
    if (const QString reason = NginxServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    QTemporaryDir root(temporaryHome() + QStringLiteral("/nginx-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    QDir().mkpath(root.path() + QStringLiteral("/www"));
    // The i/977 term shifts the i*31 pattern across its 256-byte cycle, so a whole-span comparison
    // catches a span read from an offset shifted by whole cycles.
    QByteArray content(3'000'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 31 + i / 977) & 0xff);
    QFile file(root.path() + QStringLiteral("/www/data.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    file.close();

    NginxServer nginx(root.path() + QStringLiteral("/www"));
    ASSERT_TRUE(nginx.isRunning()) << nginx.errorText().toStdString();
    const QUrl url = nginx.url(QStringLiteral("/data.bin"));

    const ProbeOutcome outcome = probeOnce(url);
    const auto *result = std::get_if<ProbeResult>(&outcome);
    ASSERT_NE(result, nullptr) << std::get<TransferFailure>(outcome).message().toStdString();
    EXPECT_EQ(result->totalBytes, content.size());
    EXPECT_TRUE(result->supportsRanges);
    ASSERT_TRUE(result->etag);
    EXPECT_TRUE(result->etag->startsWith(u'"'));
    EXPECT_TRUE(result->lastModified);
    EXPECT_EQ(result->suggestedName, QStringLiteral("data.bin"));

    const QString partPath = root.path() + QStringLiteral("/parts/part-1.tmp");
    // The last two ByteSpan fields are inclusive bounds: 1'999'999 − 1'000'000 + 1 = 1'000'000
    // bytes, which progress must sum to.
    WorkerSetup setup{url, ByteSpan{1, 1'000'000, 1'999'999}, result->totalBytes, partPath, true, result->etag,
                      result->lastModified};
    WorkerRun run = runWorker(setup);
    EXPECT_FALSE(run.failure) << run.failure->message().toStdString();
    EXPECT_EQ(run.progressSum, 1'000'000);
    QFile part(partPath);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    // EXPECT_TRUE on == reports only the result, so a mismatch does not print two one-megabyte
    // buffers.
    EXPECT_TRUE(part.readAll() == content.mid(1'000'000, 1'000'000));
    part.close();

    // Another version of the file: nginx answers If-Range with the whole file.
    QFile::remove(partPath);
    // The part from the first run was removed above, so any bytes found afterwards come from this
    // run.
    setup.etag = QStringLiteral("\"00000000-0\"");
    run = runWorker(setup);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->transferError(), TransferError::serverChanged());
    // QFileInfo reports 0 for both an empty and a missing file, so this checks only that no bytes
    // were kept.
    EXPECT_EQ(QFileInfo(partPath).size(), 0);
}

} // namespace
