#include "engine/siteheaders.h"

#include <algorithm>

namespace pelumbra {

bool isHeaderValue(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f; });
}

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
