#include "platform/instancelock.h"
#include "support/printers.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace pelumbra::platform {
namespace {

QString lockPath(const char *name)
{
    return QDir(test::temporaryHome()).filePath(QStringLiteral("locks/") + QLatin1String(name));
}

TEST(InstanceLock, SecondHolderIsRefusedAndToldWhoHoldsIt)
{
    const QString path = lockPath("second.lock");
    InstanceLock first(path);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()); // asking again while holding it is fine

    InstanceLock second(path);
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.message().contains(QString::number(QCoreApplication::applicationPid())))
        << second.message().toStdString();
    EXPECT_TRUE(second.message().contains(QDir(test::temporaryHome()).filePath(QStringLiteral("locks"))));
}

TEST(InstanceLock, IsFreeAgainOnceTheHolderIsGone)
{
    const QString path = lockPath("released.lock");
    {
        InstanceLock first(path);
        ASSERT_TRUE(first.tryLock());
    }
    InstanceLock next(path);
    EXPECT_TRUE(next.tryLock());
}

TEST(InstanceLock, LockOfAProcessThatNoLongerRunsIsTakenOver)
{
    // A process that has exited leaves its pid behind in a lock file it never removed.
    QProcess finished;
    finished.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(finished.waitForStarted(10'000));
    const qint64 gonePid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished(10'000));
    const QString path = lockPath("stale.lock");
    QByteArray contents;
    {
        InstanceLock ours(path);
        ASSERT_TRUE(ours.tryLock());
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        contents = written.readAll();
    }
    // The same lock file, left behind by the finished process.
    contents = QByteArray::number(gonePid) + contents.mid(contents.indexOf('\n'));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(contents);
    stale.close();

    InstanceLock lock(path);
    EXPECT_TRUE(lock.tryLock()) << lock.message().toStdString();
}

TEST(InstanceLock, UnusableFolderIsReported)
{
    const QString blocker = lockPath("blocker");
    QDir().mkpath(QFileInfo(blocker).absolutePath());
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    InstanceLock lock(blocker + QStringLiteral("/sub/pelumbra.lock"));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_TRUE(lock.message().contains(QStringLiteral("Could not create the lock file")))
        << lock.message().toStdString();
}

} // namespace
} // namespace pelumbra::platform
