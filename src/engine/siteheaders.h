#pragma once

#include "model/downloaditem.h"
#include "platform/httptypes.h"

namespace pelumbra {

// The header fields a transfer sends on behalf of its site: Referer, User-Agent and Cookie,
// each only when present. A value with a control character (a line break would start another
// header field) is left out.
platform::HttpHeaders siteHeaders(const SiteRequest &site);

} // namespace pelumbra
