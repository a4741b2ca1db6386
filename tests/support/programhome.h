#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace pelumbra::test {

// A data folder of its own for Pelumbra programs started by a test: HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME in a fresh folder under the test's temporary home; the rest (the private
// runtime folder, no session bus) as the test process has it.
class ProgramHome
{
public:
    ProgramHome();

    QString path(const QString &sub = QString()) const;
    QProcessEnvironment environment;

    struct Run
    {
        int exitCode = -1; // -1 after a crash
        QString out;
        QString err;
    };
    // Runs the program to its end (bounded; a program that hangs is killed and reported).
    Run run(const QString &program, const QStringList &arguments) const;
    // Starts it and returns once it runs.
    void start(QProcess &process, const QString &program, const QStringList &arguments) const;

private:
    QTemporaryDir m_folder;
};

} // namespace pelumbra::test
