#pragma once

#include "model/downloaditem.h"
#include "platform/httptypes.h"

#include <QUrl>

namespace pelumbra {

// The header fields a transfer sends on behalf of its site: Referer, User-Agent and Cookie,
// each only when present, then the further fields. A further field named like one before it
// replaces it, but a further Cookie field adds its cookies to the site's. A value with a
// control character (a line break would start another header field), a name that is no
// header name and a field the engine sets itself (Range, Host...) are left out.
platform::HttpHeaders siteHeaders(const SiteRequest &site);

// What a transfer's requests carry after its link moved from `from` to `to`: all of it on the
// same host; on another host no cookies and no Authorization, which belong to the first one
// (as a browser and curl drop them when a redirect leaves the host).
SiteRequest siteForMovedLink(SiteRequest site, const QUrl &from, const QUrl &to);

} // namespace pelumbra
