/*
 * Declares the transfer options of the command line, reads them into TransferOptions and applies
 * the ones that hold for the whole run. The TransferOptionSet constructor builds the options in
 * the order of Index, and every lookup relies on that order. readTransferOptions checks each
 * option that is set and stops at the first error. siteFor and siteNotes build each link's request
 * fields and the warnings about cookies. applyTransferOptions installs TLS trust, the proxy and
 * the total speed limit, and must run after reading.
 */
#include "cli/transferoptions.h"

#include "engine/checksum.h"
#include "engine/headeroption.h"
#include "engine/transferrate.h"
#include "manager/downloadmanager.h"
#include "platform/httpclient.h"
#include "platform/language.h"
#include "platform/tlstrust.h"

#include <QCommandLineParser>
#include <QDir>

namespace pelumbra::cli {

namespace {

// Each position must match the place of its option in the constructor's list, because
// set.options.at(Index) depends on that order.
enum Index { CaCertificate,
             Proxy,
             NoProxy,
             Checksum,
             LimitRate,
             TotalLimitRate,
             Relink,
             Header,
             Referer,
             UserAgent,
             LoadCookies };

// A rate option's value; false with `error` naming the option when it is none.
bool readRate(const QCommandLineParser &parser, const QCommandLineOption &option, std::optional<qint64> *rate,
              QString *error)
{
    // An option that is not set leaves `rate` untouched and counts as success.
    if (!parser.isSet(option))
        return true;
    const auto parsed = parseTransferRate(parser.value(option));
    if (const QString *why = std::get_if<QString>(&parsed)) {
        *error = QStringLiteral("--") + option.names().constLast() + QStringLiteral(": ") + *why;
        return false;
    }
    *rate = std::get<qint64>(parsed);
    return true;
}

// --referer, --user-agent, each --header and --load-cookies; false with `error` set when one
// could break a request or the file cannot be read.
bool readSiteOptions(const QCommandLineParser &parser, const TransferOptionSet &set, TransferOptions *options,
                     QString *error)
{
    // --referer and --user-agent are handled alike: the value is trimmed, must not be empty, and
    // must pass isHeaderValue.
    for (const auto &[index, part] : {std::pair{Referer, &options->site.referrer}, {UserAgent, &options->site.userAgent}}) {
        const QCommandLineOption &option = set.options.at(index);
        if (!parser.isSet(option))
            continue;
        const QString value = parser.value(option).trimmed();
        if (value.isEmpty() || !isHeaderValue(value)) {
            *error = translate("DownloadRun", "--%1 takes text on one line.").arg(option.names().constLast());
            return false;
        }
        *part = value;
    }
    // Each --header given is appended in order; the first bad one stops the reading.
    for (const QString &text : parser.values(set.options.at(Header))) {
        const auto parsed = parseHeaderOption(text);
        if (const QString *why = std::get_if<QString>(&parsed)) {
            *error = QStringLiteral("--header: ") + *why;
            return false;
        }
        const auto &[name, value] = std::get<QPair<QByteArray, QByteArray>>(parsed);
        options->site.headers.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    }
    const QCommandLineOption &cookies = set.options.at(LoadCookies);
    if (parser.isSet(cookies)) {
        const QString path = parser.value(cookies);
        // The cookies file is read while options are parsed, so an unreadable file is an error
        // before any download starts. Its path is kept for the notes.
        auto loaded = CookiesFile::load(path);
        if (const QString *why = std::get_if<QString>(&loaded)) {
            *error = QStringLiteral("--load-cookies: ") + *why;
            return false;
        }
        options->cookiesPath = path;
        options->cookies = std::get<CookiesFile>(std::move(loaded));
    }
    return true;
}

} // namespace

TransferOptionSet::TransferOptionSet()
{
    // This order must stay in step with Index.
    options = {QCommandLineOption({QStringLiteral("ca-certificate")}, QString(), QStringLiteral("FILE")),
               QCommandLineOption({QStringLiteral("proxy")}, QString(), QStringLiteral("URL")),
               QCommandLineOption({QStringLiteral("no-proxy")}),
               QCommandLineOption({QStringLiteral("checksum")}, QString(), QStringLiteral("ALGORITHM=HEX")),
               QCommandLineOption({QStringLiteral("limit-rate")}, QString(), QStringLiteral("RATE")),
               QCommandLineOption({QStringLiteral("total-limit-rate")}, QString(), QStringLiteral("RATE")),
               QCommandLineOption({QStringLiteral("relink")}, QString(), QStringLiteral("ID")),
               QCommandLineOption({QStringLiteral("header")}, QString(), QStringLiteral("NAME: VALUE")),
               QCommandLineOption({QStringLiteral("referer")}, QString(), QStringLiteral("URL")),
               QCommandLineOption({QStringLiteral("user-agent")}, QString(), QStringLiteral("TEXT")),
               QCommandLineOption({QStringLiteral("load-cookies")}, QString(), QStringLiteral("FILE"))};
}

bool readTransferOptions(const QCommandLineParser &parser, const TransferOptionSet &set, TransferOptions *options,
                         QString *error)
{
    const QCommandLineOption &caCertificate = set.options.at(CaCertificate);
    if (parser.isSet(caCertificate)) {
        const QString file = parser.value(caCertificate);
        if (file.trimmed().isEmpty()) {
            *error = translate("DownloadRun", "The option --ca-certificate needs a file of certificates.");
            return false;
        }
        // A relative path is made absolute against the current folder and cleaned when it is
        // parsed.
        options->caCertificate = QDir::cleanPath(QDir(file).absolutePath());
    }
    const QCommandLineOption &proxy = set.options.at(Proxy);
    if (parser.isSet(proxy) && parser.isSet(set.options.at(NoProxy))) {
        *error = translate("DownloadRun", "--proxy and --no-proxy cannot be given together.");
        return false;
    }
    if (parser.isSet(proxy)) {
        auto parsed = platform::ProxySettings::fromUrl(parser.value(proxy));
        if (const QString *why = std::get_if<QString>(&parsed)) {
            *error = QStringLiteral("--proxy: ") + *why;
            return false;
        }
        options->proxy = std::get<platform::ProxySettings>(parsed);
    } else if (parser.isSet(set.options.at(NoProxy))) {
        // --no-proxy is stored as explicit None settings, so `proxy` is set and overrides the
        // manager's proxy just as --proxy would.
        options->proxy = platform::ProxySettings{};
        options->proxy->mode = platform::ProxySettings::Mode::None;
    }
    if (parser.isSet(set.options.at(Checksum))) {
        const auto parsed = ExpectedChecksum::parse(parser.value(set.options.at(Checksum)));
        if (const QString *why = std::get_if<QString>(&parsed)) {
            *error = QStringLiteral("--checksum: ") + *why;
            return false;
        }
        // The checksum is stored as the parsed value's text form, not as it was typed.
        options->checksum = std::get<ExpectedChecksum>(parsed).toString();
    }
    if (parser.isSet(set.options.at(Relink))) {
        // The single positional argument is the new address that runRelink passes to changeLink.
        if (parser.positionalArguments().size() != 1) {
            *error = translate("DownloadRun", "--relink ID takes exactly one link: the transfer's new address.");
            return false;
        }
        options->relinkId = parser.value(set.options.at(Relink));
    }
    // Evaluation stops at the first failing reader, whose message stays in `error`.
    return readRate(parser, set.options.at(LimitRate), &options->limitRate, error)
        && readRate(parser, set.options.at(TotalLimitRate), &options->totalLimitRate, error)
        && readSiteOptions(parser, set, options, error);
}

SiteRequest TransferOptions::siteFor(const QString &link) const
{
    SiteRequest request = site;
    // The cookie header is computed for the trimmed link's URL at the current UTC time; without a
    // cookies file, the shared site fields are returned unchanged.
    if (cookies)
        request.cookies = QString::fromUtf8(cookies->cookieHeader(QUrl(link.trimmed()), QDateTime::currentDateTimeUtc()));
    return request;
}

QStringList TransferOptions::siteNotes(const QStringList &links) const
{
    QStringList notes;
    if (!cookies)
        return notes;
    // Reports how many lines of the cookies file held no cookie, if any did.
    if (cookies->skippedLines() > 0) {
        notes << translate("DownloadRun", "Lines of the cookies file %1 that hold no cookie were skipped: %2.")
                     .arg(*cookiesPath)
                     .arg(cookies->skippedLines());
    }
    for (const QString &link : links) {
        // Each link that gets no cookie from the file is named, since it will be requested without
        // cookies.
        if (siteFor(link).cookies.isEmpty())
            notes << translate("DownloadRun", "No cookie of %1 is for %2: it is requested without cookies.")
                         .arg(*cookiesPath, link);
    }
    return notes;
}

std::optional<QString> applyTransferOptions(const TransferOptions &options, platform::HttpClient &http,
                                            DownloadManager &manager)
{
    // The variables of curl and OpenSSL are read here as well, so a wrong one is told at once.
    const platform::TlsTrust trust = platform::TlsTrust::resolve(options.caCertificate.value_or(QString()));
    // A trust problem is returned before anything is changed, leaving the client and the manager
    // untouched.
    if (const QString problem = trust.problem(); !problem.isEmpty())
        return problem;
    http.setTrust(trust);
    // The proxy and the total limit are overridden only when given, so the manager's own settings
    // stay in force otherwise.
    if (options.proxy)
        manager.overrideProxy(*options.proxy);
    if (options.totalLimitRate)
        manager.overrideTotalSpeedLimit(*options.totalLimitRate);
    return std::nullopt;
}

} // namespace pelumbra::cli
