#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelumbra::test {

// A small executable script that writes the arguments it was started with to a file, so a
// test can check exactly what an outside program received (one argument per element).
class ArgumentRecorder
{
public:
    // Writes the script at `scriptPath`; it records into `scriptPath` + ".received".
    explicit ArgumentRecorder(const QString &scriptPath, bool executable = true);

    QString scriptPath() const { return m_scriptPath; }

    // The arguments of the first run, once it has happened (waits at most `timeoutMs`).
    std::optional<QStringList> waitForArguments(int timeoutMs = 10000) const;
    bool wasRun() const;

private:
    QString m_scriptPath;
    QString m_receivedPath;
};

// A desktop entry under `dataHome`/applications whose Exec is an ArgumentRecorder, to be made
// the default application for a type or scheme with `xdg-mime default`.
class TestHandler
{
public:
    static constexpr const char *kDesktopId = "test-handler.desktop";

    explicit TestHandler(const QString &dataHome);

    // Runs `xdg-mime default test-handler.desktop <mimeType>` in `environment`.
    bool registerFor(const QString &mimeType, const QProcessEnvironment &environment) const;

    const ArgumentRecorder &recorder() const { return m_recorder; }

private:
    ArgumentRecorder m_recorder;
};

} // namespace pelumbra::test
