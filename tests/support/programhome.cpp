/*
 * Builds a process environment copied from the test's own, with HOME, XDG_DATA_HOME and
 * XDG_CONFIG_HOME redirected into a fresh temporary folder. Programs are started or run in that
 * environment. run waits up to kRunLimitMs, kills a program that overruns, and reports -1 for any
 * abnormal exit.
 */
#include "support/programhome.h"

#include "support/testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pelumbra::test {

namespace {
constexpr int kRunLimitMs = 60000;
}

ProgramHome::ProgramHome()
    : environment(QProcessEnvironment::systemEnvironment()), m_folder(temporaryHome() + QStringLiteral("/program-XXXXXX"))
{
    // Each folder is created before it is exported. HOME is the temporary folder itself, through
    // ".".
    for (const auto &[name, sub] : {std::pair{"HOME", "."}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}}) {
        QDir().mkpath(path(QLatin1String(sub)));
        environment.insert(QLatin1String(name), path(QLatin1String(sub)));
    }
}

QString ProgramHome::path(const QString &sub) const
{
    return sub.isEmpty() ? m_folder.path() : m_folder.filePath(sub);
}

void ProgramHome::start(QProcess &process, const QString &program, const QStringList &arguments) const
{
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
}

ProgramHome::Run ProgramHome::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    start(process, program, arguments);
    if (!process.waitForFinished(kRunLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    // A crash or a forced kill gives -1 instead of an exit code. Both output streams are read
    // whole once the process has ended.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace pelumbra::test
