#pragma once

#include "manager/p2plinkkind.h"
#include "model/downloaditem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace pelumbra {

class TransferSettings;
class TransferStore;

// Decides what a text the user entered becomes, and names the files the system chooses.
// The single entry through which a link enters the system; it changes nothing itself.
class LinkAdmission
{
public:
    // A link for an outside client (a local .torrent file's URL, a magnet or ed2k link).
    struct Handoff
    {
        QString link;
        P2PLinkKind kind;
    };
    // Not a link the system can do anything with.
    struct Refused
    {
    };
    // A direct link: the queued record to add at the top of the list.
    using Outcome = std::variant<DownloadItem, Handoff, Refused>;

    LinkAdmission(const TransferStore &store, const TransferSettings &settings) : m_store(store), m_settings(settings) {}

    // `choices` are the transfer's own (pelumbra-cli's options); none for the window's links.
    // `site` is what a browser sends with the link, kept with the record.
    Outcome admit(const QString &text, const TransferChoices &choices = {}, const SiteRequest &site = {}) const;

    // A name free in `folder` and among the list's names (letter case aside), the record
    // `excluding` aside: the name itself, else "name (2).ext", "name (3).ext"...
    QString uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const;
    // The file URL of an existing local .torrent file the text names (a path or a file URL).
    static std::optional<QString> localTorrentURL(const QString &text);

private:
    const TransferStore &m_store;
    const TransferSettings &m_settings;
};

} // namespace pelumbra
