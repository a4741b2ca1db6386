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

QString safeFileName(const QString &name)
{
    static const QString kFallback = QStringLiteral("download");

    QString component = name.trimmed();
    while (component.endsWith(QLatin1Char('/')))
        component.chop(1);
    if (component.isEmpty())
        return kFallback;
    component = component.mid(component.lastIndexOf(QLatin1Char('/')) + 1);
    component.replace(QLatin1Char(':'), QLatin1Char('-'));
    // Control characters (NUL, line breaks, the escape that starts terminal sequences, and
    // the C1 range) have no place in a file name a server proposes: printed by the terminal
    // client they would act instead of show.
    component.removeIf([](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f); });
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        return kFallback;
    // A name the file system cannot hold would fail every retry at the merge.
    return shortenName(component);
}

} // namespace pelumbra::naming
