#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::owner {

class EngineConnection;
class EngineServer;

// The owner's answers to other Pelumbra programs, from the download manager of this process
// (main thread). Requests and answers:
//
//   hello                      -> owner  {"program", "pid"}
//   add {"links": [{"url", "choices", "referrer", "userAgent", "cookies"}], "at",
//        "resumeUnfinished", "resumeAll", "raise"}
//                              -> added  {"results": [{"id"} | {"error"} | {"info"} | {"handedOff"}]}
//   list                       -> items  {"items": [records as in the list file], "joining": [ids]}
//   follow {"ids": [...]}      -> items  now, and again after each change of those transfers
//
// Links are taken in the order given, ahead of the queue (from row "at" of the list on, 0 when
// absent: a client that sends more than kMaxLinksPerAdd links puts each batch after the last); with "resumeUnfinished" a link whose
// transfer is unfinished resumes it instead of adding a copy, and "resumeAll" resumes every
// paused or failed transfer too (pelumbra-cli --resume).
// A request that does not fit is answered with {"type": "error", "error": text}.
class EngineService : public QObject
{
    Q_OBJECT
public:
    explicit EngineService(DownloadManager &manager, QObject *parent = nullptr);
    ~EngineService() override;

    // Listens at the data folder's socket (or `path`); false, with error(), when it cannot.
    bool listen(const QString &path = QString());
    QString error() const { return m_error; }
    QString path() const;

signals:
    // A client asked for the window (a second `pelumbra` start).
    void raiseRequested();

private:
    void handle(EngineConnection *connection, const QJsonObject &request);
    QJsonObject added(const QJsonObject &request, QString *error);
    QJsonObject itemsAnswer(const QSet<QUuid> *only) const;
    void follow(EngineConnection *connection, const QJsonObject &request, QString *error);
    void sendToFollowers();

    DownloadManager &m_manager;
    EngineServer *m_server;
    QString m_error;
    // Each follower and the transfers it follows.
    QHash<EngineConnection *, QSet<QUuid>> m_followers; // removed when a connection closes
    QSet<QUuid> m_changed;
    QTimer m_followTimer;
};

} // namespace pelumbra::owner
