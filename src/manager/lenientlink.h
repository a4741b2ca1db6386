#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pelumbra {

// A link typed, pasted or dropped by the user, parsed leniently: characters that may not
// stand in a URL (a blank, the "|" of an ed2k link) never make the parse fail.
struct LenientLink
{
    // Scheme always; host, path and query too when QUrl can hold the link. An ed2k link
    // ("ed2k://|file|name|size|hash|/") has no valid host for QUrl: it keeps its scheme only.
    QUrl url;
    // The link's absolute string: what is stored and what is handed to outside programs.
    // QUrl's fully encoded form when QUrl holds the link; otherwise the text itself with
    // blanks, control characters and non-ASCII percent-encoded ("|" stays as written, the
    // form eD2k clients expect).
    QString text;
};

// None when the text is not a URL at all (empty, or a relative reference that QUrl cannot
// parse and that has no scheme).
std::optional<LenientLink> parseLenientLink(const QString &text);

// The scheme of a URI text ("ed2k" for "ED2K://..."), lower-cased; empty when it has none.
QString uriScheme(const QString &text);

} // namespace pelumbra
