#include "platform/logging.h"

namespace pelumbra::platform {

Q_LOGGING_CATEGORY(lcPlatform, "pelumbra.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHttp, "pelumbra.http", QtInfoMsg)

QString loggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace pelumbra::platform
