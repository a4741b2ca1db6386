#include "engine/siteheaders.h"

#include "engine/headeroption.h"

namespace pelumbra {

platform::HttpHeaders siteHeaders(const SiteRequest &site)
{
    platform::HttpHeaders headers;
    for (const auto &[name, value] : {std::pair{"Referer", &site.referrer}, {"User-Agent", &site.userAgent}, {"Cookie", &site.cookies}}) {
        if (!value->isEmpty() && isHeaderValue(*value))
            headers.append({QByteArray(name), value->toUtf8()});
    }
    return headers;
}

} // namespace pelumbra
