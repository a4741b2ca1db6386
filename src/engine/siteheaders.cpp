/*
 * Builds the header fields a transfer sends for its site, and drops credentials when its link
 * moves to another host. siteHeaders adds the fixed fields first, then merges the further fields
 * into them by name, ignoring case.
 */
#include "engine/siteheaders.h"

#include "engine/headeroption.h"

namespace pelumbra {

namespace {

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

platform::HttpHeaders siteHeaders(const SiteRequest &site)
{
    platform::HttpHeaders headers;
    for (const auto &[name, value] :
         {std::pair{"Referer", &site.referrer}, {"User-Agent", &site.userAgent}, {"Cookie", &site.cookies}}) {
        if (!value->isEmpty() && isHeaderValue(*value))
            headers.append({QByteArray(name), value->toUtf8()});
    }
    for (const auto &[name, value] : site.headers) {
        if (headerFieldProblem(name, value))
            continue;
        const QByteArray field = name.toUtf8();
        // The search covers every field added so far, so further fields merge with each other too.
        // Example: site cookies "a=1" and a further Cookie "b=2" give "a=1; b=2".
        const auto same = std::find_if(headers.begin(), headers.end(),
                                       [&](const auto &present) { return sameName(present.first, field); });
        if (same == headers.end())
            headers.append({field, value.toUtf8()});
        else if (sameName(field, "Cookie"))
            same->second += "; " + value.toUtf8(); // the cookies of both, in one field
        else
            same->second = value.toUtf8(); // the field given last counts
    }
    return headers;
}

SiteRequest siteForMovedLink(SiteRequest site, const QUrl &from, const QUrl &to)
{
    // Only the hosts are compared, ignoring case; a change of scheme or port keeps everything.
    if (from.host().compare(to.host(), Qt::CaseInsensitive) == 0)
        return site;
    site.cookies.clear();
    // Other further fields, such as User-Agent, stay.
    site.headers.removeIf([](const QPair<QString, QString> &field) {
        return sameName(field.first.toUtf8(), "Cookie") || sameName(field.first.toUtf8(), "Authorization");
    });
    return site;
}

} // namespace pelumbra
