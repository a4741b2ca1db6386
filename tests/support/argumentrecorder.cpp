/*
 * Builds an ArgumentRecorder: a shell script that saves its arguments, NUL-separated, beside
 * itself in a ".received" file. This lets tests see exactly what an outside program was given.
 * wasRun() only checks whether that file exists, and waitForArguments() polls for it and splits it
 * back into a list. TestHandler writes a desktop entry under dataHome/applications whose Exec runs
 * the recorder, and registerFor() runs xdg-mime to make that entry the default for a type.
 */
#include "support/argumentrecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace pelumbra::test {

ArgumentRecorder::ArgumentRecorder(const QString &scriptPath, bool executable)
    : m_scriptPath(scriptPath), m_receivedPath(scriptPath + QStringLiteral(".received"))
{
    QDir().mkpath(QFileInfo(scriptPath).absolutePath());
    QFile script(scriptPath);
    // If the script cannot be written, nothing is recorded; wasRun stays false and
    // waitForArguments times out.
    if (!script.open(QIODevice::WriteOnly))
        return;
    // NUL-separated, written aside and moved into place, so a reader never sees half a list.
    script.write("#!/bin/sh\n"
                 "out=\"$0.received\"\n"
                 ": > \"$out.part\"\n"
                 "for argument in \"$@\"; do printf '%s\\0' \"$argument\" >> \"$out.part\"; done\n"
                 "mv \"$out.part\" \"$out\"\n");
    script.close();
    // With executable false, the script exists but lacks the owner's execute bit, so starting it
    // directly fails.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    script.setPermissions(permissions);
}

bool ArgumentRecorder::wasRun() const
{
    return QFile::exists(m_receivedPath);
}

std::optional<QStringList> ArgumentRecorder::waitForArguments(int timeoutMs) const
{
    // The file only appears through the script's final mv, so once it exists it holds the whole
    // list.
    if (!QTest::qWaitFor([this] { return wasRun(); }, timeoutMs))
        return std::nullopt;
    QFile received(m_receivedPath);
    if (!received.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments;
    for (const QByteArray &argument : received.readAll().split('\0'))
        arguments.append(QString::fromUtf8(argument));
    // For example, "a" and "b" are stored as "a\0b\0", which splits into "a", "b" and "". With no
    // arguments, the empty file splits into one "", so the result is an empty list.
    arguments.removeLast(); // after the last separator
    return arguments;
}

TestHandler::TestHandler(const QString &dataHome)
    : m_recorder(dataHome + QStringLiteral("/test-handler/handler.sh"))
{
    const QString applications = dataHome + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile entry(applications + QLatin1Char('/') + QString::fromLatin1(kDesktopId));
    if (!entry.open(QIODevice::WriteOnly))
        return;
    entry.write(QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Pelumbra test handler\n"
                               "Exec=%1 %u\n"
                               "NoDisplay=true\n")
                    .arg(m_recorder.scriptPath())
                    .toUtf8());
}

bool TestHandler::registerFor(const QString &mimeType, const QProcessEnvironment &environment) const
{
    QProcess xdgMime;
    xdgMime.setProcessEnvironment(environment);
    xdgMime.start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QString::fromLatin1(kDesktopId), mimeType});
    // True only when xdg-mime exits normally with code 0 within 30 seconds; a failed start or a
    // timeout gives false.
    return xdgMime.waitForFinished(30000) && xdgMime.exitStatus() == QProcess::NormalExit && xdgMime.exitCode() == 0;
}

} // namespace pelumbra::test
