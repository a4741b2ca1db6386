#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

namespace pelumbra {

// Turns speed limits into libcurl's per-connection receive limits
// (CURLOPT_MAX_RECV_SPEED_LARGE). A transfer's own limit is shared by its live connections; the
// global limit is shared by the transfers that are receiving, each getting an equal part unless
// its own limit is lower, in which case what it leaves over goes to the others. Pure logic: the
// caller plans again whenever a limit changes or a connection starts or ends, and applies the
// new values to the live handles.
namespace ratelimit {

// A limit of 0 means "no limit", here and in the plan.
struct TransferDemand
{
    QUuid transfer;
    qint64 limit = 0;    // bytes per second for the whole transfer
    int connections = 0; // live connections now
};

// Per transfer, one value per live connection, in bytes per second. A limited connection is
// never given 0 (which libcurl reads as unlimited): the smallest share is 1 B/s, so a limit
// smaller than the number of connections is exceeded by at most a few bytes per second.
// The shares of one transfer differ by at most one byte per second and add up to its limit.
using Plan = QHash<QUuid, QList<qint64>>;

Plan plan(qint64 globalLimit, const QList<TransferDemand> &transfers);

// The limit a transfer ends up with under the global one (0: none), before it is split.
QHash<QUuid, qint64> transferShares(qint64 globalLimit, const QList<TransferDemand> &transfers);

} // namespace ratelimit
} // namespace pelumbra
