/*
 * Maps the ids a user types to transfers and gives the short id that --list shows. Typed ids and
 * UUIDs are both compared as uppercase text with the dashes removed, and a typed id matches as a
 * prefix that must name exactly one transfer.
 */
#include "cli/transferids.h"

#include "platform/language.h"

namespace pelumbra::cli {

namespace {
// For example, "ab12-cd" becomes "AB12CD", so dashes and case never affect a match.
QString digitsOf(QString text)
{
    return text.remove(QLatin1Char('-')).toUpper();
}
} // namespace

// The first eight characters of uuidText.
QString shortId(const QUuid &id)
{
    return uuidText(id).left(8);
}

std::optional<QList<QUuid>> resolveIds(const QList<DownloadItem> &items, const QStringList &ids, QString *error)
{
    QList<QUuid> found;
    for (const QString &given : ids) {
        const QString prefix = digitsOf(given.trimmed());
        QList<QUuid> matches;
        for (const DownloadItem &item : items) {
            // An empty prefix, such as a blank id or one made only of dashes, matches nothing and
            // is reported as no transfer.
            if (!prefix.isEmpty() && digitsOf(uuidText(item.id)).startsWith(prefix))
                matches.append(item.id);
        }
        if (matches.isEmpty()) {
            *error = translate("ListCommand", "No transfer has the id “%1”. See pelumbra-cli --list.").arg(given);
            return std::nullopt;
        }
        if (matches.size() > 1) {
            *error = translate("ListCommand", "The id “%1” fits %2 transfers; give more of it.").arg(given).arg(matches.size());
            return std::nullopt;
        }
        // An id named twice is kept once, at the place where it was first given.
        if (!found.contains(matches.first()))
            found.append(matches.first());
    }
    return found;
}

} // namespace pelumbra::cli
