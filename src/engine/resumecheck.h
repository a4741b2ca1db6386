#pragma once

#include "engine/transferfailure.h"
#include "platform/httpclient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace pelumbra {

// One small ranged request that asks the server again for bytes already on disk and compares
// them, before a resumed download writes anything new. Used where no span of the resume can
// compare bytes of its own (every unfinished span is empty and none follows a finished one).
class ResumeCheck
{
public:
    enum class Verdict { Matched,
                         Changed };
    using Outcome = std::variant<Verdict, TransferFailure>;

    // `held` are the file's bytes from `offset` on, as on disk; `validator` goes into If-Range.
    // `client` outlives the check.
    ResumeCheck(platform::HttpClient &client, const QUrl &url, qint64 offset, QByteArray held,
                std::optional<QString> validator, platform::HttpHeaders extraHeaders);

    // Calls `completion` exactly once, on the network thread (or at once on this one after a
    // cancellation). One call per object.
    void run(std::function<void(Outcome)> completion);
    // Thread-safe; the check then completes with a cancellation unless it already completed.
    void cancel();

private:
    platform::HttpClient &m_client;
    QUrl m_url;
    std::optional<QString> m_validator;
    platform::HttpHeaders m_extraHeaders;
    std::shared_ptr<struct ResumeCheckState> m_state;
};

} // namespace pelumbra
