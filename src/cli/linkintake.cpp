#include "cli/linkintake.h"

#include "manager/downloadmanager.h"
#include "model/transfererror.h"
#include "platform/language.h"

#include <QEventLoop>
#include <QTimer>

namespace pelumbra::cli {

namespace {

enum Status { kDone = 0, kNoClient = 1, kRefused = 2 };

// A launched eD2k client reports later; both messages stay absent until it does.
void waitForLaunchReport(DownloadManager &manager, int timeoutMs)
{
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&manager, &DownloadManager::lastInfoChanged, &loop, &QEventLoop::quit);
    QObject::connect(&manager, &DownloadManager::lastErrorChanged, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

LinkIntake addLinks(DownloadManager &manager, const QStringList &links, QTextStream &out, QTextStream &err,
                    int launchWaitMs)
{
    LinkIntake intake;
    for (const QString &link : links) {
        const qsizetype countBefore = manager.items().size();
        manager.add(link);
        if (manager.items().size() > countBefore) {
            intake.added.append(manager.items().first().id);
            continue;
        }
        if (manager.lastError().isEmpty() && manager.lastInfo().isEmpty())
            waitForLaunchReport(manager, launchWaitMs);

        int status = kDone;
        if (!manager.lastError().isEmpty()) {
            err << link << ": " << manager.lastError() << Qt::endl; // named: one of several may be wrong
            status = manager.lastError() == TransferError::unsupportedURL().errorDescription() ? kRefused : kNoClient;
        } else if (!manager.lastInfo().isEmpty()) {
            out << manager.lastInfo() << Qt::endl;
        } else {
            err << translate("DownloadCommand", "The eD2k client did not report whether it started.") << Qt::endl;
            status = kNoClient;
        }
        intake.status = std::max(intake.status, status);
        manager.clearMessages();
    }
    return intake;
}

} // namespace pelumbra::cli
