/*
 * Decides whether a relinked transfer keeps its received data by comparing the record's size and
 * validators with the probe of the new address. Each refusal passes its reason to restart, which
 * adds the restart sentence and clears keepsData.
 */
#include "engine/relinkcheck.h"

#include "model/byteformat.h"
#include "platform/language.h"

namespace pelumbra::relink {

namespace {

Verdict restart(const QString &why)
{
    return {false,
            translate("Relink", "%1 The download will restart from the beginning with the new address.").arg(why)};
}

} // namespace

Verdict judge(const KnownFile &old, const ProbeResult &fresh)
{
    // Nothing received, nothing to lose: kept even when sizes are unknown.
    if (old.receivedBytes <= 0)
        return {true, QString()};
    if (!old.totalBytes || !fresh.totalBytes)
        return restart(translate("Relink", "The size of the file is not known, so it cannot be compared."));
    if (*old.totalBytes != *fresh.totalBytes)
        return restart(translate("Relink", "The new address serves a file of %1 instead of %2.")
                           .arg(formatBytes(*fresh.totalBytes), formatBytes(*old.totalBytes)));
    if (!fresh.supportsRanges)
        return restart(translate("Relink", "The new address cannot continue a partial download."));
    const bool etagsCompared = old.etag && fresh.etag;
    const bool datesCompared = old.lastModified && fresh.lastModified;
    // Only validators both sides have are compared; any mismatch means another version.
    if ((etagsCompared && *old.etag != *fresh.etag) || (datesCompared && *old.lastModified != *fresh.lastModified))
        return restart(translate("Relink", "The new address serves a different version of the file."));
    // The old file had validators but none pairs up (an old ETag against only a new
    // Last-Modified): the sameness is unproven.
    if ((old.etag || old.lastModified) && !etagsCompared && !datesCompared)
        return restart(translate("Relink", "The new address does not show that it serves the same version of the file."));
    return {true, QString()};
}

} // namespace pelumbra::relink
