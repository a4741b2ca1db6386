/*
 * Answers the requests that other Pelumbra programs send to the owner's local socket and carries
 * them out on the DownloadManager. handle() dispatches by type: hello, add, list and follow.
 * added() checks every link before adding any, then adds them in order with the queue held.
 * Followers register a set of ids; manager signals collect changed ids in m_changed, and a
 * single-shot 250 ms timer batches them so that sendToFollowers() sends each follower at most one
 * items answer per tick.
 */
#include "owner/engineservice.h"

#include "engine/headeroption.h"
#include "ipc/engineaddress.h"
#include "ipc/protocol.h"
#include "ipc/remoteitems.h"
#include "manager/downloadmanager.h"
#include "model/listcodec.h"
#include "owner/engineserver.h"
#include "platform/language.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>

namespace pelumbra::owner {

namespace {

// Progress reaches followers at most this often.
constexpr int kFollowIntervalMs = 250;

QString typeOf(const QJsonObject &message)
{
    return message.value(QStringLiteral("type")).toString();
}

} // namespace

EngineService::EngineService(DownloadManager &manager, QObject *parent)
    : QObject(parent),
      m_manager(manager),
      m_server(new EngineServer([this](EngineConnection *c, const QJsonObject &r) { handle(c, r); }, this))
{
    // Single-shot and started only when idle, so a burst of updates within 250 ms reaches
    // followers as one answer.
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(kFollowIntervalMs);
    connect(&m_followTimer, &QTimer::timeout, this, &EngineService::sendToFollowers);
    const auto changed = [this](int row) {
        // Without followers no id is recorded; a row outside the list is ignored.
        if (m_followers.isEmpty() || row < 0 || row >= m_manager.items().size())
            return;
        m_changed.insert(m_manager.items().at(row).id);
        if (!m_followTimer.isActive())
            m_followTimer.start();
    };
    connect(&m_manager, &DownloadManager::itemUpdated, this, changed);
    connect(&m_manager, &DownloadManager::itemInserted, this, changed);
    // A removed transfer is simply missing from the next answer.
    connect(&m_manager, &DownloadManager::itemRemoved, this, [this] {
        // The null id marks that some transfer left; sendToFollowers() then answers every
        // follower.
        m_changed.insert(QUuid());
        if (!m_followers.isEmpty() && !m_followTimer.isActive())
            m_followTimer.start();
    });
    connect(&m_manager, &DownloadManager::itemsReset, this, [this] {
        m_changed.insert(QUuid());
        if (!m_followers.isEmpty() && !m_followTimer.isActive())
            m_followTimer.start();
    });
}

EngineService::~EngineService() = default;

bool EngineService::listen(const QString &path)
{
    QString chosen = path;
    if (chosen.isEmpty()) {
        // An empty path means the user's default address; a failure to find it leaves its text in
        // m_error.
        const std::optional<QString> address = ipc::engineSocketPath(&m_error);
        if (!address)
            return false;
        chosen = *address;
    }
    if (!m_server->listen(chosen)) {
        m_error = m_server->error();
        return false;
    }
    return true;
}

QString EngineService::path() const
{
    return m_server->path();
}

void EngineService::handle(EngineConnection *connection, const QJsonObject &request)
{
    const QString type = typeOf(request);
    QString error;
    if (type == QLatin1String("hello")) {
        // Lets a client learn which program owns the socket, and its process id.
        QJsonObject answer = ipc::message(QStringLiteral("owner"));
        answer.insert(QStringLiteral("program"), QCoreApplication::applicationName());
        answer.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        connection->send(answer);
        return;
    }
    if (type == QLatin1String("add")) {
        const QJsonObject answer = added(request, &error);
        if (error.isEmpty()) {
            connection->send(answer);
            // The raise flag counts only when the add succeeded.
            if (request.value(QStringLiteral("raise")).toBool())
                emit raiseRequested();
            return;
        }
    } else if (type == QLatin1String("list")) {
        connection->send(itemsAnswer(nullptr));
        return;
    } else if (type == QLatin1String("follow")) {
        follow(connection, request, &error);
        if (error.isEmpty())
            return;
    } else {
        // Only the first 40 characters of an unknown type are echoed back.
        error = translate("EngineService", "Unknown request \"%1\".").arg(type.left(40));
    }
    // Every failed request, add and follow included, ends here with one error message; the
    // connection stays open.
    connection->send(ipc::errorMessage(error));
}

QJsonObject EngineService::added(const QJsonObject &request, QString *error)
{
    const QJsonValue linksValue = request.value(QStringLiteral("links"));
    const QJsonArray links = linksValue.toArray();
    // links must be an array, and its size limit applies before any link is looked at.
    if (!linksValue.isArray() || links.size() > ipc::kMaxLinksPerAdd) {
        *error = translate("EngineService", "A request to add links needs a list of at most %1 links.").arg(ipc::kMaxLinksPerAdd);
        return {};
    }
    // Each link's own choices (pelumbra-cli's options) and what its site was sent (a browser's).
    struct Wanted
    {
        TransferChoices choices;
        SiteRequest site;
    };
    QList<Wanted> wanted;
    // This first pass only checks and collects; any bad link refuses the whole request before a
    // single transfer is added.
    for (const QJsonValue &link : links) {
        const QJsonObject object = link.toObject();
        if (!link.isObject() || !object.value(QStringLiteral("url")).isString()) {
            *error = translate("EngineService", "Each link to add needs its \"url\" as text.");
            return {};
        }
        const QJsonValue given = object.value(QStringLiteral("choices"));
        const std::optional<TransferChoices> choices = given.isUndefined() ? TransferChoices() : ListCodec::decodeChoices(given.toObject());
        // A choices value that is not an object turns into an empty object, which may decode,
        // hence the separate type check.
        if (!choices || !(given.isUndefined() || given.isObject())) {
            *error = translate("EngineService", "A link's \"choices\" do not fit: folder and file name as text, numbers as numbers.");
            return {};
        }
        for (const char *key : {"referrer", "userAgent", "cookies"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            // Each of the three may be absent or null; otherwise it must be text that
            // isHeaderValue accepts.
            if (!value.isUndefined() && !value.isNull() && (!value.isString() || !isHeaderValue(value.toString()))) {
                *error = translate("EngineService", "The link's \"%1\" must be text on one line.").arg(QLatin1String(key));
                return {};
            }
        }
        SiteRequest site{object.value(QStringLiteral("referrer")).toString(), object.value(QStringLiteral("userAgent")).toString(), object.value(QStringLiteral("cookies")).toString(), {}};
        const QJsonValue headers = object.value(QStringLiteral("headers"));
        if (!headers.isUndefined() && !headers.isNull()) {
            const auto fields = headers.isArray() ? ListCodec::decodeHeaders(headers.toArray()) : std::nullopt;
            if (!fields) {
                *error = translate("EngineService", "A link's \"headers\" must be a list of fields with a name and a value.");
                return {};
            }
            for (const auto &[name, value] : *fields) {
                // The first field with a problem refuses the request with that problem's text.
                if (const std::optional<QString> problem = headerFieldProblem(name, value)) {
                    *error = *problem;
                    return {};
                }
            }
            site.headers = *fields;
        }
        wanted.append({*choices, site});
    }
    // With resumeUnfinished each link goes through takeLink instead of addTransfer.
    const bool resumeUnfinished = request.value(QStringLiteral("resumeUnfinished")).toBool();

    // Nothing starts before every link is in, so the queue takes them in the order given.
    const bool held = m_manager.queueHeld();
    // The earlier hold state is kept in `held` and restored at the end, so a queue the user had
    // held stays held.
    m_manager.holdQueue(true);
    QJsonArray results;
    // "at" is clamped to the list: with 3 items, -5 gives row 0 and 100 gives row 3. Each added
    // link moves the row on, so three links given at 1 land at rows 1, 2 and 3 in order.
    int row = std::clamp(request.value(QStringLiteral("at")).toInt(), 0, int(m_manager.items().size()));
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString url = links.at(i).toObject().value(QStringLiteral("url")).toString();
        QJsonObject result;
        const std::optional<QUuid> id = resumeUnfinished ? m_manager.takeLink(url, wanted.at(i).choices, row, wanted.at(i).site)
                                                         : m_manager.addTransfer(url, wanted.at(i).choices, row, wanted.at(i).site);
        if (id) {
            ++row;
            result.insert(QStringLiteral("id"), uuidText(*id));
        } else {
            // Not a direct link: the manager hands it to its client or refuses it, and says so.
            UserMessage outcome;
            // The slot catches only a userMessage emitted during add(); on this object's thread it
            // runs at once, and it is disconnected straight after.
            const QMetaObject::Connection listening = connect(
                &m_manager, &DownloadManager::userMessage, this, [&outcome](const UserMessage &message) { outcome = message; });
            m_manager.add(url);
            disconnect(listening);
            if (outcome.kind == UserMessage::Kind::Error)
                result.insert(QStringLiteral("error"), outcome.text);
            else if (outcome.kind == UserMessage::Kind::Info)
                result.insert(QStringLiteral("info"), outcome.text);
            else
                result.insert(QStringLiteral("handedOff"), true); // a client being started reports later
        }
        // results holds one entry per link, in the order given.
        results.append(result);
    }
    if (request.value(QStringLiteral("resumeAll")).toBool()) {
        QList<QUuid> stopped;
        // Ids are gathered first, so the walk over items() ends before any resume acts on the
        // manager.
        for (const DownloadItem &item : m_manager.items()) {
            if (item.status == TransferStatus::Paused || item.status == TransferStatus::Failed)
                stopped.append(item.id);
        }
        for (const QUuid &id : std::as_const(stopped)) {
            m_manager.resume(id);
            // Each resumed transfer adds an id entry after the per-link results.
            results.append(QJsonObject{{QStringLiteral("id"), uuidText(id)}});
        }
    }
    m_manager.holdQueue(held);

    QJsonObject answer = ipc::message(QStringLiteral("added"));
    answer.insert(QStringLiteral("results"), results);
    return answer;
}

QJsonObject EngineService::itemsAnswer(const QSet<QUuid> *only) const
{
    QList<DownloadItem> items;
    for (const DownloadItem &item : m_manager.items()) {
        // A null `only` means every transfer.
        if (!only || only->contains(item.id))
            items.append(item);
    }
    QJsonObject answer = ipc::message(QStringLiteral("items"));
    answer.insert(QStringLiteral("items"), ipc::itemsArray(items));
    QJsonArray joining;
    QJsonObject joined;   // id: how far the join is
    QJsonObject verified; // id: how far the checksum check is
    for (const DownloadItem &item : std::as_const(items)) {
        // joining lists ids; joined and verified map an id to a fraction and hold only transfers
        // for which the manager gives one.
        if (m_manager.isJoining(item.id))
            joining.append(uuidText(item.id));
        if (const std::optional<double> fraction = m_manager.joinedFraction(item.id))
            joined.insert(uuidText(item.id), *fraction);
        if (const std::optional<double> fraction = m_manager.verifiedFraction(item.id))
            verified.insert(uuidText(item.id), *fraction);
    }
    answer.insert(QStringLiteral("joining"), joining);
    answer.insert(QStringLiteral("joined"), joined);
    answer.insert(QStringLiteral("verified"), verified);
    return answer;
}

void EngineService::follow(EngineConnection *connection, const QJsonObject &request, QString *error)
{
    QSet<QUuid> ids;
    for (const QJsonValue &value : request.value(QStringLiteral("ids")).toArray()) {
        const QUuid id = QUuid::fromString(value.toString());
        // A missing or malformed id becomes the null QUuid and refuses the whole request; an
        // absent ids list gives an empty set.
        if (id.isNull()) {
            *error = translate("EngineService", "A request to follow transfers needs their ids.");
            return;
        }
        ids.insert(id);
    }
    // closed is connected only on a connection's first follow, so a repeated follow replaces its
    // set without adding a second handler.
    if (!m_followers.contains(connection))
        connect(connection, &EngineConnection::closed, this, [this, connection] { m_followers.remove(connection); });
    m_followers.insert(connection, ids);
    // A new follower gets the current state of its transfers at once.
    connection->send(itemsAnswer(&ids));
}

void EngineService::sendToFollowers()
{
    // Taking m_changed out empties it, so changes that arrive while answers are sent wait for the
    // next tick.
    const QSet<QUuid> changed = std::exchange(m_changed, {});
    const bool anyRemoved = changed.contains(QUuid());
    for (auto it = m_followers.cbegin(); it != m_followers.cend(); ++it) {
        // A follower with an empty set is answered only when something was removed, and then with
        // no items.
        if (anyRemoved || it.value().intersects(changed))
            it.key()->send(itemsAnswer(&it.value()));
    }
}

} // namespace pelumbra::owner
