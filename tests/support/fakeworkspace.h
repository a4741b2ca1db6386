#pragma once

#include "platform/workspace.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <mutex>
#include <thread>

namespace pelumbra::test {

// A workspace whose answers the test sets, recording what it was asked to do.
class FakeWorkspace : public platform::Workspace
{
public:
    struct Launch
    {
        QString program;
        QStringList arguments;
    };

    // Desktop entry id per scheme ("magnet" -> "amule.desktop"); "file" for local files.
    QHash<QString, QString> defaultApplications;
    bool openSucceeds = true;
    QSet<QString> existingFiles;
    QString home = QStringLiteral("/home/tester");
    // What the launch completion reports; it runs on another thread, like the real one's.
    std::optional<QString> launchError;
    // When true the completion is kept in `heldCompletions` until the test calls it.
    bool holdLaunchCompletion = false;

    QStringList opened;
    QList<Launch> launches;
    QStringList revealed;
    QList<std::function<void(std::optional<QString>)>> heldCompletions;

    ~FakeWorkspace() override
    {
        for (std::thread &thread : m_threads)
            thread.join();
    }

    std::optional<QString> defaultApplicationFor(const QString &link) override
    {
        const QString scheme = link.section(QLatin1Char(':'), 0, 0).toLower();
        if (!defaultApplications.contains(scheme))
            return std::nullopt;
        return defaultApplications.value(scheme);
    }

    bool open(const QString &link) override
    {
        opened.append(link);
        return openSucceeds;
    }

    void launch(const QString &program, const QStringList &arguments,
                std::function<void(std::optional<QString> error)> completion) override
    {
        launches.append({program, arguments});
        if (holdLaunchCompletion) {
            heldCompletions.append(std::move(completion));
            return;
        }
        m_threads.emplace_back([completion = std::move(completion), error = launchError] { completion(error); });
    }

    bool fileExists(const QString &path) override { return existingFiles.contains(path); }
    QString homeFolder() override { return home; }
    void reveal(const QString &path) override { revealed.append(path); }

private:
    std::vector<std::thread> m_threads;
};

} // namespace pelumbra::test
