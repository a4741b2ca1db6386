// Each kind of ending has its own exit status, run as a real process against the scripted
// server; and the failure messages map to them whatever the path or the number in them.
#include "cli/exitstatus.h"
#include "clirunner.h"
#include "engine/checksum.h"
#include "engine/partfile.h"
#include "manager/filefault.h"
#include "model/transfererror.h"
#include "support/loopbackport.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace pelumbra::test {
namespace {

using namespace cli;

TEST(ExitStatus, EachEndingHasItsStatus)
{
    ScriptedServer server;
    ServedFile file;
    // 50,000 identical bytes, served under two names.
    file.content = QByteArray(50'000, 'z');
    server.serve("/ok.bin", file);
    server.serve("/cut.bin", file);
    server.setHook([&server](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        if (request.target == "/busy.bin")
            reply.status = 503;
        // The one-byte request is answered normally; for the others the full length is declared
        // but only half the body, 25,000 bytes, is sent, so the transfer breaks off short.
        if (request.target == "/cut.bin" && request.header("Range") != "bytes=0-0") {
            reply.declaredLength = reply.body.size();
            reply.body.chop(reply.body.size() / 2); // the connection closes half-way
        }
        return reply;
    });
    // Held bound while the cases run, so that no other program can start listening there.
    const ClosedLoopbackPort closed;
    ASSERT_NE(closed.port(), 0);
    // A link to the held port, where nothing accepts connections.
    const QString closedPort = QStringLiteral("http://127.0.0.1:%1/x.bin").arg(closed.port());

    struct Case
    {
        const char *question;
        QStringList arguments; // "DIR" stands for a folder of the home, "FILE" for a plain file
        int exitCode;
    };
    // Each case maps one way of ending to the exit status it must produce; the last one mixes a
    // success, a network failure and a 404, and expects the server-refused status to win.
    const Case cases[] = {
        {"every file done", {"-d", "DIR", server.url("/ok.bin").toString()}, kDone},
        {"a link refused", {"-d", "DIR", "gopher://127.0.0.1/x"}, kUsage},
        {"nobody listens", {"-d", "DIR", closedPort}, kNetwork},
        {"the connection breaks off", {"-d", "DIR", "--retries", "0", server.url("/cut.bin").toString()}, kNetwork},
        {"HTTP 404", {"-d", "DIR", server.url("/missing.bin").toString()}, kServerRefused},
        {"HTTP 503", {"-d", "DIR", "--retries", "0", server.url("/busy.bin").toString()}, kServerRefused},
        {"the folder cannot be made", {"-d", "FILE/sub", server.url("/ok.bin").toString()}, kDisk},
        {"the worst of several decides", {"-d", "DIR", server.url("/ok.bin").toString(), closedPort, server.url("/missing.bin").toString()}, kServerRefused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        CliHome home;
        // A plain file named plain, so that "FILE/sub" asks for a folder below a file, which
        // cannot be made.
        CliHome::writeFile(home.path() + QStringLiteral("/plain"), "x");
        QStringList arguments;
        // Arguments are taken by value so the placeholders can be replaced in the copy.
        for (QString argument : c.arguments) {
            argument.replace(QStringLiteral("DIR"), home.downloads());
            argument.replace(QStringLiteral("FILE"), home.path() + QStringLiteral("/plain"));
            arguments << argument;
        }
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        // Standard error stays empty only when every file is done.
        EXPECT_EQ(result.err.isEmpty(), c.exitCode == kDone) << result.err.toStdString();
    }
}

TEST(ExitStatus, ListInUseByAnotherProgram)
{
    CliHome home;
    QDir().mkpath(home.dataFolder());
    // This test process holds the list's lock file, as another running program would.
    QLockFile held(home.dataFolder() + QStringLiteral("/pelumbra.lock"));
    // tryLock(0) returns at once; the test needs the lock held before any command starts.
    ASSERT_TRUE(held.tryLock(0));
    // A download, --list and clear must all stop with the in-use status.
    for (const QStringList &arguments : {QStringList{"http://127.0.0.1:9/a"}, QStringList{"--list"}, QStringList{"clear"}}) {
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, kInUse);
        // The message names the process holding the lock, here this test's own PID.
        EXPECT_TRUE(result.err.contains(QString::number(QCoreApplication::applicationPid()))) << result.err.toStdString();
    }
}

TEST(ExitStatus, FailureMessagesMapToTheirKind)
{
    // A path with a colon, a space and a digit-free name, so the mapping cannot rely on splitting
    // the message at colons.
    const QString path = QStringLiteral("/home/me/odd: name/file.iso");
    struct Case
    {
        const char *question;
        QString message;
        ExitStatus status;
    };
    // Each message is built the way the command builds it, then mapped back; the cases cover
    // server answers, broken connections, bad links or checksums and file-system faults with
    // different error numbers.
    const Case cases[] = {
        {"HTTP 404", TransferError::rejectedStatus(404).errorDescription(), kServerRefused},
        {"HTTP 503", TransferError::rejectedStatus(503).errorDescription(), kServerRefused},
        {"no valid response", TransferError::noResponse().errorDescription(), kServerRefused},
        {"the file changed", TransferError::serverChanged().errorDescription(), kServerRefused},
        {"a wrong range", TransferError::invalidContentRange().errorDescription(), kServerRefused},
        {"HTTP 500", TransferError::rejectedStatus(500).errorDescription(), kServerRefused},
        {"HTTP 401", TransferError::rejectedStatus(401).errorDescription(), kServerRefused},
        {"a compressed answer", TransferError::unexpectedEncoding().errorDescription(), kServerRefused},
        {"the connection kept closing",
         QStringLiteral("The server kept closing the connection. Downloaded data was kept; retry to resume. "
                        "(Recv failure: Connection reset by peer)"),
         kNetwork},
        {"a part cut short", TransferError::incompletePart().errorDescription(), kNetwork},
        {"an unsupported link", TransferError::unsupportedURL().errorDescription(), kFailed},
        {"a checksum that does not match",
         ChecksumCheck::mismatchMessage(ExpectedChecksum{QCryptographicHash::Md5, QByteArray(16, 'x')}, QByteArray(16, 'y'))
             + QStringLiteral(" The downloaded data was deleted."),
         kFailed},
        {"the merge could not write", describe(FileFault{FileFault::Operation::Write, path, ENOSPC}), kDisk},
        {"the folder could not be made", describe(FileFault{FileFault::Operation::CreateFolder, path, EACCES}), kDisk},
        {"the file could not be placed", describe(FileFault{FileFault::Operation::Move, path, EEXIST}), kDisk},
        {"a part file could not be written", fileSystemFailure(FileOperation::Write, path, EDQUOT).message(), kDisk},
        {"a part folder could not be made", fileSystemFailure(FileOperation::CreateFolder, path, EROFS).message(), kDisk},
        {"libcurl's text", QStringLiteral("Couldn't connect to server"), kNetwork},
        {"a time-out", QStringLiteral("Operation too slow. Less than 1 bytes/sec transferred the last 60 seconds"), kNetwork},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        // statusForFailure receives only the text, so the kind must be recognised from the message
        // alone.
        EXPECT_EQ(statusForFailure(c.message), c.status) << c.message.toStdString();
    }
}

} // namespace
} // namespace pelumbra::test
