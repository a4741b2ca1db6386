#pragma once

#include <QObject>

namespace pelumbra {

// One run of one transfer, from the probe to the finished file (placeholder).
class TransferRun : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

} // namespace pelumbra
