#pragma once

#include "converter/conversionresult.h"

#include <QString>

namespace pelumbra::converter {

// The conversion rule: a pure function of the text (and of the interface language, for the
// message). It turns an ed2k file link into an eD2k magnet link, an eD2k magnet link into an
// ed2k file link, and rewrites every BitTorrent info-hash of a magnet link as 40 lower-case
// hexadecimal digits. On failure the output is empty and the message says why.
ConversionResult convertLink(const QString &input);

} // namespace pelumbra::converter
