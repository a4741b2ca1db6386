#pragma once

#include <QString>

#include <optional>

namespace pelumbra::naming {

// Longest file name (in UTF-8 bytes) the usual Linux file systems accept.
inline constexpr qsizetype kMaxNameBytes = 255;

// A name split for numbering: the extension is the text after the last "." when that "."
// is neither the first character (".bashrc") nor the last ("notes.").
struct NameParts
{
    QString base;
    std::optional<QString> extension;
};
NameParts splitName(const QString &name);

// `base` cut at a character boundary so that base + tail fits in kMaxNameBytes; `tail` is kept
// whole. Blanks left at the end of a cut base are dropped.
QString fitName(const QString &base, const QString &tail);

// A name longer than kMaxNameBytes, shortened: it keeps its extension (when that is a short
// one) and loses the end of its base. Shorter names come back unchanged.
QString shortenName(const QString &name);

// The n-th candidate of a name: "movie (n).mkv", "README (n)"; never longer than
// kMaxNameBytes (the base is shortened to make room for the counter).
QString numberedName(const NameParts &parts, int n);

// A name the system may give a file: the last path component of `name`, with ":" replaced and
// control characters dropped, shortened to fit; "download" when nothing usable is left.
QString safeFileName(const QString &name);

} // namespace pelumbra::naming
