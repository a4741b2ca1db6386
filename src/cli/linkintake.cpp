/*
 * Hands each command-line link to the manager and reports the outcome. A link that grows the list
 * counts as queued, and the new item's id is taken from the front of the list. Any other link is
 * judged by the last userMessage the manager sent, waiting for one if none came yet. Each link
 * gets a local status (0, 1 or 2), and the highest one is returned.
 */
#include "cli/linkintake.h"

#include "manager/downloadmanager.h"
#include "model/transfererror.h"
#include "platform/language.h"

#include <QEventLoop>
#include <QTimer>

namespace pelumbra::cli {

namespace {

// These values match the statuses documented on LinkIntake.
enum Status { kDone = 0,
              kNoClient = 1,
              kRefused = 2 };

// A launched eD2k client reports later; until it does, the latest message is a cleared one.
void waitForLaunchReport(DownloadManager &manager, int timeoutMs)
{
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    const std::optional<QString> listProblem = manager.listReadProblem();
    // A message equal to the list's read problem is the start-up report, so it does not end the
    // wait.
    QObject::connect(&manager, &DownloadManager::userMessage, &loop, [&loop, &listProblem](const UserMessage &message) {
        if (message.kind != UserMessage::Kind::Cleared && message.text != listProblem)
            loop.quit();
    });
    // The connection made in addLinks stays active during this nested loop, so it is what records
    // the message that ended the wait in latest.
    loop.exec();
}

} // namespace

LinkIntake addLinks(DownloadManager &manager, const QStringList &links, QTextStream &out, QTextStream &err,
                    int launchWaitMs)
{
    LinkIntake intake;
    UserMessage latest;
    const std::optional<QString> listProblem = manager.listReadProblem();
    const QMetaObject::Connection listening
        = QObject::connect(&manager, &DownloadManager::userMessage, [&latest, &listProblem](const UserMessage &message) {
              if (message.text != listProblem) // the start-up's report on the list, already printed
                  latest = message;
          });
    for (const QString &link : links) {
        const qsizetype countBefore = manager.items().size();
        // Resetting latest before each add means any message seen afterwards belongs to this link.
        latest = UserMessage::cleared();
        manager.add(link);
        if (manager.items().size() > countBefore) {
            // The code takes the front item as the one just created.
            intake.added.append(manager.items().first().id);
            continue;
        }
        if (latest.kind == UserMessage::Kind::Cleared)
            waitForLaunchReport(manager, launchWaitMs);

        int status = kDone;
        if (latest.kind == UserMessage::Kind::Error) {
            err << link << ": " << latest.text << Qt::endl; // named: one of several may be wrong
            // Only the unsupported-URL error counts as a refusal (2). Any other error means a
            // client was not reached (1).
            status = latest.text == TransferError::unsupportedURL().errorDescription() ? kRefused : kNoClient;
        } else if (latest.kind == UserMessage::Kind::Info) {
            out << latest.text << Qt::endl;
        } else {
            err << translate("DownloadCommand", "The eD2k client did not report whether it started.") << Qt::endl;
            status = kNoClient;
        }
        intake.status = std::max(intake.status, status);
    }
    // The lambda captures locals by reference, so it must not outlive this call.
    QObject::disconnect(listening);
    return intake;
}

} // namespace pelumbra::cli
