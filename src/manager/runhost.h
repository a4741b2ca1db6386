#pragma once

#include "manager/retrypolicy.h"
#include "manager/usermessage.h"
#include "model/downloaditem.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace pelumbra {

namespace platform {
class HttpClient;
class ReceiveLimit;
} // namespace platform

class PartLayout;
class TransferRun;
class TransferSettings;
class TransferStore;

// What a run of a transfer may use of the manager that owns it: the records, the part-file
// layout, the settings, the naming and placing of the finished file, and the run table.
// Everything is called on the main thread.
class RunHost
{
public:
    virtual ~RunHost() = default;

    virtual TransferStore &store() = 0;
    virtual const PartLayout &parts() const = 0;
    virtual const TransferSettings &settings() const = 0;
    virtual QString uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const = 0;
    // Moves the merged file into the record's folder under a free name: the finished path;
    // none with `failure` set; or none with `failure` empty when the folder lies on another
    // file system, where a copy beside it must be staged first.
    virtual std::optional<QString> placeMerged(const DownloadItem &record, const QString &stagedPath,
                                               QString *failure)
        = 0;
    // The file is in place and its record completed: notification, hand-off of a .torrent.
    virtual void transferCompleted(const DownloadItem &record, const QString &finishedPath) = 0;

    // The transfer's current run, or none (another run, or none at all).
    virtual TransferRun *currentRun(const QUuid &id) const = 0;
    // An older run of the same transfer that still writes into its part folder.
    virtual TransferRun *runWritingParts(const QUuid &id, const TransferRun *excluding) const = 0;
    // The run has ended; `changedRecord` when it wrote its record (the list is then stored and
    // the queue moves on).
    virtual void runEnded(TransferRun *run, bool changedRecord) = 0;

    // A run's live connections changed (its download phase began, a span ended).
    virtual void connectionsChanged() = 0;
    // The most connections the server of `url` was found to accept, if it was.
    virtual std::optional<int> connectionCeiling(const QUrl &url) const = 0;
    // The server of `url` turned connections away beyond `connections`.
    virtual void learnConnectionCeiling(const QUrl &url, int connections) = 0;
    // The limit of all transfers together, above each run's own.
    virtual std::shared_ptr<platform::ReceiveLimit> totalLimit() = 0;

    // Something the user should hear about while the run goes on (the window's alert, the terminal).
    virtual void tell(const UserMessage &message) = 0;

    // The client that the probe and the workers send their requests through.
    virtual platform::HttpClient &http() = 0;
    // Monotonic milliseconds (a test moves it by hand).
    virtual qint64 now() const = 0;
    // How often and after how long a failed span or probe tries again.
    virtual const RetryPolicy &retryPolicy() const = 0;
};

} // namespace pelumbra
