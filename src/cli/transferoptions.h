#pragma once

#include "engine/cookiesfile.h"
#include "model/downloaditem.h"
#include "platform/proxysettings.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace pelumbra {
class DownloadManager;
namespace platform {
class HttpClient;
}
} // namespace pelumbra

namespace pelumbra::cli {

// The options of a download that reach past the queue: whom to trust, which proxy to use (for
// this run only, never stored in the preferences), the total speed limit of this run, and what
// is kept with each transfer: the checksum of the one link given, the speed limit per file.
struct TransferOptions
{
    std::optional<QString> caCertificate;         // --ca-certificate FILE
    std::optional<platform::ProxySettings> proxy; // --proxy URL, or --no-proxy
    std::optional<QString> checksum;              // --checksum ALGORITHM=HEX, as ExpectedChecksum writes it
    std::optional<qint64> limitRate;              // --limit-rate, bytes per second per file (0: none); kept
    std::optional<qint64> totalLimitRate;         // --total-limit-rate, for this run
    std::optional<QString> relinkId;              // --relink ID: the one link given is that transfer's new address
    // What each link's requests carry, kept with its transfer: --referer, --user-agent and each
    // --header (the cookies come from the file, per link).
    SiteRequest site;
    std::optional<QString> cookiesPath; // --load-cookies FILE, read into `cookies`
    std::optional<CookiesFile> cookies;

    // What the requests of `link` carry: `site` with the file's cookies for that link.
    SiteRequest siteFor(const QString &link) const;
    // Notes worth a line on stderr: lines of the cookies file that are no cookies, links that no
    // cookie of it is for. Never a cookie's value.
    QStringList siteNotes(const QStringList &links) const;
};

// The parser's options for TransferOptions, added to the command line's parser.
struct TransferOptionSet
{
    TransferOptionSet();
    QList<QCommandLineOption> options;
};

// Reads what the parser found; false with `error` set (naming the option) on a wrong value.
bool readTransferOptions(const QCommandLineParser &parser, const TransferOptionSet &set, TransferOptions *options,
                         QString *error);

// Puts the options in force for this process's requests and transfers; a readable reason when
// one cannot be used (a certificate file that cannot be read).
std::optional<QString> applyTransferOptions(const TransferOptions &options, platform::HttpClient &http,
                                            DownloadManager &manager);

} // namespace pelumbra::cli
