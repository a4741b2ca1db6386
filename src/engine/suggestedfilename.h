#pragma once

#include "platform/httptypes.h"

#include <QString>

#include <optional>

namespace pelumbra {

// The file name a response proposes: Content-Disposition's filename* (RFC 5987, e.g.
// UTF-8''na%C3%AFve.txt), else its filename (quoted or a token), else the last non-empty
// path component of the final URL, percent-decoded. Absent when there is none. The caller
// still makes it safe for the file system.
std::optional<QString> suggestedFileName(const platform::HttpResponse &response);

// The name from one Content-Disposition value alone; absent when it names none.
std::optional<QString> fileNameFromContentDisposition(const QByteArray &value);

} // namespace pelumbra
