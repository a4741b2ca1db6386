#pragma once

#include "platform/httpclient.h"

#include <QByteArray>

#include <optional>

namespace pelumbra::test {

// What one request through the real HttpClient brought back.
struct FetchResult
{
    bool completed = false; // false: no completion within the wait
    int status = 0;
    QByteArray body;
    std::optional<platform::HttpError> error;
};

// Runs `request` to its end, waiting at most `timeoutMs`.
FetchResult fetch(platform::HttpRequest request, int timeoutMs = 10000);

} // namespace pelumbra::test
