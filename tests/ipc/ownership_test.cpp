// Two Pelumbra programs on one data folder: the lock makes one the owner, the other a client.
#include "support/testenvironment.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace pelumbra::ipc {
namespace {

constexpr int kWaitMs = 20000;

struct Peer
{
    // Held by unique_ptr so that a Peer can own a QProcess without copying it.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString line;

    void start()
    {
        process->start(QStringLiteral(PELUMBRA_IPC_PEER_PATH), {});
    }
    // The peer's verdict: "owner <pid>", "client <pid>" or "unavailable ...".
    QString verdict()
    {
        // Waits until a whole line is there or no more output comes within the wait, then reads
        // what there is.
        while (!process->canReadLine() && process->waitForReadyRead(kWaitMs)) {
        }
        line = QString::fromLocal8Bit(process->readLine()).trimmed();
        return line;
    }
    // The pid is the second word of the verdict line.
    qint64 pid() const { return line.section(QLatin1Char(' '), 1, 1).toLongLong(); }
    // Kills the process in every case, so a failed assertion leaves no peer running behind.
    ~Peer()
    {
        process->kill();
        process->waitForFinished(kWaitMs);
    }
};

TEST(Ownership, TwoProgramsStartingAtOnceMakeOneOwnerAndOneClientOfIt)
{
    // Three rounds give a race between two starts more than one chance to show up.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Peer first;
        Peer second;
        first.start();
        second.start();
        const QString a = first.verdict();
        const QString b = second.verdict();
        // Whichever peer says "owner" is taken as the owner, since either may win.
        Peer &owner = a.startsWith(QLatin1String("owner")) ? first : second;
        Peer &client = &owner == &first ? second : first;
        ASSERT_TRUE(owner.line.startsWith(QLatin1String("owner"))) << a.toStdString() << " / " << b.toStdString();
        ASSERT_TRUE(client.line.startsWith(QLatin1String("client"))) << a.toStdString() << " / " << b.toStdString();
        // The client must name the real owner's process, not just some pid.
        EXPECT_EQ(client.pid(), owner.process->processId());
        EXPECT_EQ(owner.pid(), owner.process->processId());
    }
}

TEST(Ownership, KilledOwnersLockAndSocketAreTakenOverByTheNextProgram)
{
    Peer dead;
    dead.start();
    ASSERT_TRUE(dead.verdict().startsWith(QLatin1String("owner"))) << dead.line.toStdString();
    dead.process->kill(); // SIGKILL: neither the lock file nor the socket file is removed
    ASSERT_TRUE(dead.process->waitForFinished(kWaitMs));

    Peer next;
    next.start();
    // The next program must become the owner despite the lock and socket files the killed one left
    // behind.
    ASSERT_TRUE(next.verdict().startsWith(QLatin1String("owner"))) << next.line.toStdString();
    Peer client;
    client.start();
    ASSERT_TRUE(client.verdict().startsWith(QLatin1String("client"))) << client.line.toStdString();
    // A program started after that is a client of the new owner.
    EXPECT_EQ(client.pid(), next.process->processId());
}

} // namespace
} // namespace pelumbra::ipc
