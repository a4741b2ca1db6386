#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace pelumbra {

// The most connections each server accepted, learned when it turned extra ones away (a busy
// answer, a refused or reset connection) and kept in the preferences, so that the next
// transfer from that server starts with that many instead of asking again. A ceiling holds
// for a day; after that the server gets one step more (twice as many) each day until the
// ceiling is gone. Main thread only.
class HostCeilings
{
public:
    // `wallClockMs`: milliseconds since the epoch (a test hands in its own).
    explicit HostCeilings(std::function<qint64()> wallClockMs);

    // The ceiling in force for the server of `url`, if any.
    std::optional<int> ceiling(const QUrl &url) const;
    // The server of `url` accepted no more than `connections` connections.
    void learn(const QUrl &url, int connections);

    static constexpr qint64 kHoldMs = 24LL * 3600 * 1000;

private:
    struct Learned
    {
        int ceiling = 0;
        qint64 learnedMs = 0;
    };
    static QString hostOf(const QUrl &url);
    std::optional<int> inForce(const Learned &learned) const;
    void load();
    void store() const;

    std::function<qint64()> m_wallClockMs;
    QHash<QString, Learned> m_learned;
};

} // namespace pelumbra
