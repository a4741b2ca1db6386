#include "engine/ratelimitplanner.h"

#include <algorithm>
#include <limits>

namespace pelumbra::ratelimit {

namespace {

QList<qint64> split(qint64 limit, int connections)
{
    QList<qint64> shares;
    if (limit <= 0) {
        shares.fill(0, connections);
        return shares;
    }
    const qint64 base = limit / connections;
    const qint64 remainder = limit % connections;
    for (int i = 0; i < connections; ++i)
        shares.append(std::max<qint64>(1, base + (i < remainder ? 1 : 0)));
    return shares;
}

} // namespace

QHash<QUuid, qint64> transferShares(qint64 globalLimit, const QList<TransferDemand> &transfers)
{
    QHash<QUuid, qint64> shares;
    QList<TransferDemand> receiving;
    for (const TransferDemand &demand : transfers) {
        if (demand.connections > 0)
            receiving.append(demand);
    }
    if (globalLimit <= 0) {
        for (const TransferDemand &demand : receiving)
            shares.insert(demand.transfer, std::max<qint64>(0, demand.limit));
        return shares;
    }
    // Water-filling: the transfers whose own limit is below an equal share keep their limit;
    // what they leave goes to the rest, in rounds until every share is settled.
    std::sort(receiving.begin(), receiving.end(), [](const TransferDemand &a, const TransferDemand &b) {
        const auto key = [](const TransferDemand &d) { return d.limit > 0 ? d.limit : std::numeric_limits<qint64>::max(); };
        return key(a) < key(b);
    });
    qint64 left = globalLimit;
    qsizetype open = receiving.size();
    for (const TransferDemand &demand : receiving) {
        const qint64 equal = left / open;
        // The first transfers in order take any remainder byte, so the shares add up exactly.
        const qint64 fair = equal + (left % open != 0 ? 1 : 0);
        const qint64 share = demand.limit > 0 ? std::min(demand.limit, fair) : fair;
        shares.insert(demand.transfer, std::max<qint64>(1, share));
        left = std::max<qint64>(0, left - share);
        --open;
    }
    return shares;
}

Plan plan(qint64 globalLimit, const QList<TransferDemand> &transfers)
{
    const QHash<QUuid, qint64> shares = transferShares(globalLimit, transfers);
    Plan result;
    for (const TransferDemand &demand : transfers) {
        if (demand.connections > 0)
            result.insert(demand.transfer, split(shares.value(demand.transfer), demand.connections));
    }
    return result;
}

} // namespace pelumbra::ratelimit
