/*
 * Tests how TlsTrust chooses a certificate authority file and folder from an explicit file and the
 * environment, how it reports paths that do not exist, and how certificateFailureMessage turns
 * libcurl's certificate detail into one sentence. The table-driven tests run each case under
 * SCOPED_TRACE, so a failure names its case. TlsServerTest starts a local TLS server for each test
 * and skips the test when the server cannot start. Its get() sends one request through fetch()
 * with the given trust. The server tests then check that an unknown authority and a wrong host
 * name are refused, and that the server's own authority file is accepted, whether given directly
 * or through SSL_CERT_FILE.
 */
#include "platform/tlstrust.h"
#include "support/fetch.h"
#include "support/printers.h"
#include "support/tlsserver.h"

#include <gtest/gtest.h>

using namespace pelumbra::platform;
using namespace pelumbra::test;

namespace {

// One case for TlsTrust::resolve: the question shown on failure, the explicit file, the
// environment's variables and the (file, folder) pair expected back.
struct EnvironmentCase
{
    const char *question;
    const char *explicitFile;
    QList<QPair<QString, QString>> variables;
    TlsTrust expected;
};

// The third case inserts SSL_CERT_FILE before CURL_CA_BUNDLE and still expects /b.pem, so which
// variable wins does not depend on insertion order.
const EnvironmentCase kEnvironments[] = {
    {"nothing named: the system's authorities", "", {}, {}},
    {"SSL_CERT_FILE names a file", "", {{"SSL_CERT_FILE", "/a.pem"}}, {"/a.pem", ""}},
    {"CURL_CA_BUNDLE comes before SSL_CERT_FILE", "", {{"SSL_CERT_FILE", "/a.pem"}, {"CURL_CA_BUNDLE", "/b.pem"}}, {"/b.pem", ""}},
    {"SSL_CERT_DIR names a folder", "", {{"SSL_CERT_DIR", "/certs"}}, {"", "/certs"}},
    {"an explicit file comes first, the folder stays", "/mine.pem", {{"CURL_CA_BUNDLE", "/b.pem"}, {"SSL_CERT_DIR", "/certs"}}, {"/mine.pem", "/certs"}},
};

TEST(TlsTrust, HonoursTheUsualVariables)
{
    for (const EnvironmentCase &c : kEnvironments) {
        SCOPED_TRACE(c.question);
        // A default QProcessEnvironment is empty, so resolve sees only the case's variables and
        // none of the test process's own.
        QProcessEnvironment environment;
        for (const auto &[name, value] : c.variables)
            environment.insert(name, value);
        // An empty explicitFile, as in the first four cases, stands for no explicit file.
        EXPECT_EQ(TlsTrust::resolve(QString::fromLatin1(c.explicitFile), environment), c.expected);
    }
}

TEST(TlsTrust, AMissingFileIsAProblem)
{
    // A default TlsTrust names nothing and so has nothing to report; a missing file's problem must
    // quote its path.
    EXPECT_TRUE(TlsTrust().problem().isEmpty());
    const TlsTrust missingFile{QStringLiteral("/nonexistent/ca.pem"), {}};
    EXPECT_TRUE(missingFile.problem().contains(QStringLiteral("/nonexistent/ca.pem")));
    const TlsTrust missingFolder{{}, QStringLiteral("/nonexistent/certs")};
    EXPECT_FALSE(missingFolder.problem().isEmpty());
}

struct MessageCase
{
    const char *curlDetail;
    const char *reason; // a piece of the sentence
};

// Both spellings of self-signed give the same reason, while the "in certificate chain" detail must
// give the untrusted-authority reason even though it also contains "self-signed certificate".
const MessageCase kMessages[] = {
    {"SSL certificate problem: unable to get local issuer certificate", "authority this computer does not trust"},
    {"SSL certificate problem: self-signed certificate in certificate chain", "authority this computer does not trust"},
    {"SSL certificate problem: self-signed certificate", "self-signed"},
    {"SSL certificate problem: self signed certificate", "self-signed"},
    {"SSL certificate problem: certificate has expired", "has expired"},
    {"SSL certificate problem: certificate is not yet valid", "not valid yet"},
    {"SSL certificate problem: certificate revoked", "revoked"},
    {"SSL: no alternative certificate subject name matches target host name 'localhost'", "another name"},
    {"SSL certificate problem: invalid CA certificate", "invalid CA certificate"},
};

TEST(TlsTrust, ACertificateFailureIsOneSentenceWithItsReason)
{
    for (const MessageCase &c : kMessages) {
        SCOPED_TRACE(c.curlDetail);
        const QString message = certificateFailureMessage(QString::fromLatin1(c.curlDetail));
        EXPECT_TRUE(message.startsWith(QStringLiteral("The server's certificate is not trusted: "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(u'.'));
        // A second sentence would show as a period followed by a space, so counting ". " checks
        // there is one sentence.
        EXPECT_EQ(message.count(QStringLiteral(". ")), 0) << "one sentence";
    }
}

class TlsServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip message carries the server's own explanation of why it could not start.
        if (!server.problem().isEmpty())
            GTEST_SKIP() << server.problem().toStdString();
    }

    FetchResult get(const QUrl &url, std::optional<TlsTrust> trust)
    {
        HttpRequest request;
        request.url = url;
        // The inactivity timeout of 5 seconds keeps a stalled connection well inside fetch's
        // default wait of 10000 ms.
        request.inactivityTimeoutSeconds = 5;
        request.trust = std::move(trust);
        return fetch(request);
    }

    TlsServer server;
};

TEST_F(TlsServerTest, AnUnknownAuthorityIsRefusedWithItsReason)
{
    // A default TlsTrust uses the system's authorities, which do not include the test server's
    // authority.
    const FetchResult result = get(server.url(), TlsTrust());
    ASSERT_TRUE(result.completed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, kCurlPeerFailedVerification);
    // The sentence is composed from libcurl's detail where the failure is shown.
    EXPECT_EQ(certificateFailureMessage(result.error->detail),
              QStringLiteral("The server's certificate is not trusted: it is issued by an authority this computer does not trust."));
    // No body arrives because verification fails before any response.
    EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(TlsServerTest, AGivenAuthorityFileIsTrusted)
{
    const FetchResult result = get(server.url(), TlsTrust{server.authorityFile(), {}});
    ASSERT_TRUE(result.completed);
    EXPECT_FALSE(result.error) << result.error->detail.toStdString();
    EXPECT_EQ(result.body, TlsServer::kBody);
}

TEST_F(TlsServerTest, SslCertFileFromTheEnvironmentIsTrusted)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SSL_CERT_FILE"), server.authorityFile());
    // With an empty explicit file, the trust comes from SSL_CERT_FILE alone.
    const FetchResult result = get(server.url(), TlsTrust::resolve(QString(), environment));
    ASSERT_TRUE(result.completed);
    EXPECT_FALSE(result.error) << result.error->detail.toStdString();
    EXPECT_EQ(result.body, TlsServer::kBody);
}

TEST_F(TlsServerTest, ACertificateForAnotherNameIsRefused)
{
    // The certificate names the address 127.0.0.1 only.
    const FetchResult result = get(server.url(QStringLiteral("localhost")), TlsTrust{server.authorityFile(), {}});
    ASSERT_TRUE(result.completed);
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(certificateFailureMessage(result.error->detail).contains(QStringLiteral("issued for another name"))) << result.error->detail.toStdString();
}

} // namespace
