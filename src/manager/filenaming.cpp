#include "manager/filenaming.h"

#include <QTextBoundaryFinder>

namespace pelumbra::naming {

namespace {

// Extensions longer than this are not worth keeping when a name must be shortened.
constexpr qsizetype kMaxKeptExtensionBytes = 32;

qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

} // namespace

NameParts splitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, std::nullopt};
    return {name.left(dot), name.mid(dot + 1)};
}

QString fitName(const QString &base, const QString &tail)
{
    const qsizetype room = kMaxNameBytes - utf8Size(tail);
    if (utf8Size(base) <= room)
        return base + tail;
    // Cut between grapheme clusters, so neither a surrogate pair nor a letter with its
    // combining marks is split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, base);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        bytes += utf8Size(base.mid(cut, next - cut));
        if (bytes > room)
            break;
        cut = next;
    }
    QString kept = base.left(cut);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + tail;
}

QString shortenName(const QString &name)
{
    if (utf8Size(name) <= kMaxNameBytes)
        return name;
    const NameParts parts = splitName(name);
    if (parts.extension && utf8Size(*parts.extension) < kMaxKeptExtensionBytes)
        return fitName(parts.base, QLatin1Char('.') + *parts.extension);
    return fitName(name, QString());
}

QString numberedName(const NameParts &parts, int n)
{
    const QString counter = QStringLiteral(" (%1)").arg(n);
    const QString withExtension = parts.extension ? counter + QLatin1Char('.') + *parts.extension : counter;
    // A very long extension cannot stay whole beside the counter: number the whole name then.
    if (parts.extension && utf8Size(withExtension) >= kMaxNameBytes / 2)
        return fitName(parts.base + QLatin1Char('.') + *parts.extension, counter);
    return fitName(parts.base, withExtension);
}

} // namespace pelumbra::naming
