#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace pelumbra::platform {

// Which certificate authorities a TLS connection trusts. By default the system's; the usual
// variables of curl and OpenSSL name others (CURL_CA_BUNDLE, then SSL_CERT_FILE for a file of
// certificates, SSL_CERT_DIR for a hashed folder), and a CA file given for the program
// (pelumbra-cli --ca-certificate) comes before them all. A file is trusted together with the
// system's folder of authorities, so a private CA adds to the public ones.
struct TlsTrust
{
    QString caFile;      // empty: the system's bundle
    QString caDirectory; // empty: the system's folder

    // `explicitCaFile` (may be empty) over the variables of `environment`.
    static TlsTrust resolve(const QString &explicitCaFile, const QProcessEnvironment &environment);
    // The same over this process's environment.
    static TlsTrust resolve(const QString &explicitCaFile);

    // Empty when the named file and folder can be read; otherwise a readable reason.
    QString problem() const;

    friend bool operator==(const TlsTrust &, const TlsTrust &) = default;
};

// One sentence saying that the server's certificate is not trusted and why, from libcurl's
// detail of a failed verification ("SSL certificate problem: certificate has expired").
QString certificateFailureMessage(const QString &curlDetail);

} // namespace pelumbra::platform
