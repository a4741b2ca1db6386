/*
 * Works out which certificate authorities TLS checks use and turns libcurl's certificate errors
 * into readable sentences. resolve() picks the authority file and folder from an explicit choice
 * and the environment. problem() checks that what was picked can be read.
 * certificateFailureMessage() maps a failure text onto a fixed set of reasons.
 */
#include "platform/tlstrust.h"

#include "platform/language.h"

#include <QDir>
#include <QFileInfo>

namespace pelumbra::platform {

TlsTrust TlsTrust::resolve(const QString &explicitCaFile, const QProcessEnvironment &environment)
{
    TlsTrust trust;
    trust.caFile = explicitCaFile;
    // The first non-empty value wins: the explicit file, else CURL_CA_BUNDLE, else SSL_CERT_FILE;
    // when all three are empty, caFile stays empty.
    for (const char *name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
        if (trust.caFile.isEmpty())
            trust.caFile = environment.value(QLatin1String(name));
    }
    // The folder comes from SSL_CERT_DIR alone, whichever file was chosen.
    trust.caDirectory = environment.value(QStringLiteral("SSL_CERT_DIR"));
    return trust;
}

TlsTrust TlsTrust::resolve(const QString &explicitCaFile)
{
    return resolve(explicitCaFile, QProcessEnvironment::systemEnvironment());
}

QString TlsTrust::problem() const
{
    if (!caFile.isEmpty()) {
        const QFileInfo file(caFile);
        // A path that names a folder, is missing or cannot be read is refused.
        if (!file.isFile() || !file.isReadable())
            return translate("TlsTrust", "The certificate authority file %1 cannot be read.").arg(caFile);
    }
    if (!caDirectory.isEmpty()) {
        const QFileInfo folder(caDirectory);
        if (!folder.isDir() || !folder.isReadable())
            return translate("TlsTrust", "The certificate authority folder %1 cannot be read.").arg(caDirectory);
    }
    return QString();
}

QString certificateFailureMessage(const QString &curlDetail)
{
    struct Reason
    {
        const char *marker; // a piece of OpenSSL's or libcurl's text
        const char *sentence;
    };
    // Checked in this order: "self-signed certificate in certificate chain" is an unknown authority.
    static const Reason kReasons[] = {
        {"in certificate chain", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is issued by an authority this computer does not trust.")},
        {"self-signed certificate", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is self-signed, and no trusted authority vouches for it.")},
        {"self signed certificate", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is self-signed, and no trusted authority vouches for it.")},
        {"local issuer", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is issued by an authority this computer does not trust.")},
        {"verify the first certificate", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is issued by an authority this computer does not trust.")},
        {"has expired", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it has expired.")},
        {"not yet valid", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it is not valid yet (check this computer's clock).")},
        {"revoked", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it has been revoked.")},
        {"subject name", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it was issued for another name than the one in the link.")},
        {"does not match target host", QT_TRANSLATE_NOOP("TlsTrust", "The server's certificate is not trusted: it was issued for another name than the one in the link.")},
    };
    // Lowercased only for matching, and the first marker found wins: "unable to get local issuer
    // certificate" gives the unknown-authority sentence.
    const QString lower = curlDetail.toLower();
    for (const Reason &reason : kReasons) {
        if (lower.contains(QLatin1String(reason.marker)))
            return translate("TlsTrust", reason.sentence);
    }
    QString detail = curlDetail.trimmed();
    // The prefix is removed from the original text, whose case was kept: "SSL certificate problem:
    // foo" ends as "The server's certificate is not trusted: foo."
    detail.remove(QStringLiteral("SSL certificate problem: "));
    return translate("TlsTrust", "The server's certificate is not trusted: %1.").arg(detail);
}

} // namespace pelumbra::platform
