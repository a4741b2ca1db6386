// Progress and speed accounting: one call per chunk a segment worker wrote.
#include "manager/downloadmanager.h"

namespace pelumbra {

namespace {
// A speed sample (and one write of the list) is taken at most this often per transfer.
constexpr qint64 kSpeedSampleMilliseconds = 400;
} // namespace

void DownloadManager::recordProgress(const QUuid &id, qint64 segment, qint64 delta)
{
    const std::optional<int> row = index(id);
    if (!row)
        return;
    DownloadItem record = m_items.at(*row);
    if (record.status != TransferStatus::Downloading)
        return; // late reports after a pause, a failure or the completion

    QMap<qint64, qint64> &counts = m_progressBySegment[id];
    counts[segment] += delta;
    qint64 received = 0;
    for (const qint64 count : std::as_const(counts))
        received += count;
    record.receivedBytes = received;

    const qint64 time = now();
    const qint64 sampleTime = m_lastSpeedTime.value(id, time);
    const qint64 sampleBytes = m_lastSpeedBytes.value(id, received);
    const qint64 elapsed = time - sampleTime; // negative if a fake clock went back: no sample
    const bool sample = elapsed >= kSpeedSampleMilliseconds;
    if (sample) {
        record.speedBytesPerSecond = double(received - sampleBytes) * 1000.0 / double(elapsed);
        m_lastSpeedTime.insert(id, time);
        m_lastSpeedBytes.insert(id, received);
    }
    updateItem(*row, record);
    if (sample)
        persist();
}

} // namespace pelumbra
