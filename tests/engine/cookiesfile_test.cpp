#include "engine/cookiesfile.h"
#include "support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelumbra;

namespace {

// A file as curl and browser extensions write it; "now" is 2026-01-01.
const QByteArray kFile = "# Netscape HTTP Cookie File\n"
                         "# This is a generated file! Do not edit.\n"
                         "\n"
                         ".example.org\tTRUE\t/\tFALSE\t0\tsession\ts1\n"
                         "example.org\tFALSE\t/\tFALSE\t1893456000\texact\te1\n"
                         "#HttpOnly_.example.org\tTRUE\t/\tFALSE\t1893456000\tlogin\tsecret\r\n"
                         "example.org\tFALSE\t/\tTRUE\t1893456000\ttls\tonly\n"
                         "example.org\tFALSE\t/files\tFALSE\t1893456000\tdeep\tfirst\n"
                         "example.org\tFALSE\t/\tFALSE\t1500000000\told\texpired\n"
                         "other.net\tFALSE\t/\tFALSE\t0\tforeign\tno\n"
                         "127.0.0.1\tFALSE\t/\tFALSE\t0\tlocal\tyes\n"
                         "example.org\tFALSE\t/\tFALSE\t0\tempty\n"
                         "example.org\tFALSE\t/\tFALSE\tsoon\tbad\texpiry\n"
                         "example.org\tFALSE\t/\n"
                         "example.org\tFALSE\t/\tFALSE\t0\tinjected\ta\rX-Evil: 1\n"
                         "example.org\tMAYBE\t/\tFALSE\t0\tflag\tunknown\n";

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1767225600);

struct Case
{
    const char *question;
    const char *url;
    QByteArray header;
};

const Case kCases[] = {
    {"plain http at the domain: session, exact, http-only and empty-valued cookies",
     "http://example.org/a.iso", "session=s1; exact=e1; login=secret; empty="},
    {"https adds the secure cookie", "https://example.org/a.iso", "session=s1; exact=e1; login=secret; tls=only; empty="},
    {"a subdomain gets only the cookies for subdomains", "http://dl.example.org/a.iso", "session=s1; login=secret"},
    {"a look-alike host gets nothing", "http://badexample.org/", ""},
    {"a longer matching path comes first", "http://example.org/files/x", "deep=first; session=s1; exact=e1; login=secret; empty="},
    {"a path prefix that is not a segment does not match", "http://example.org/filesystem", "session=s1; exact=e1; login=secret; empty="},
    {"the host name's letter case does not matter", "http://EXAMPLE.org/", "session=s1; exact=e1; login=secret; empty="},
    {"an address matches exactly", "http://127.0.0.1:8080/", "local=yes"},
};

TEST(CookiesFile, SendsTheCookiesAnAddressMatches)
{
    const CookiesFile file = CookiesFile::parse(kFile);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(file.cookieHeader(QUrl(QString::fromLatin1(c.url)), kNow), c.header);
    }
}

TEST(CookiesFile, SkipsLinesThatAreNotCookies)
{
    const CookiesFile file = CookiesFile::parse(kFile);
    // A bad expiry, too few fields, a value with a line break, an unknown flag.
    EXPECT_EQ(file.skippedLines(), 4);
    const auto login = std::find_if(file.cookies().begin(), file.cookies().end(),
                                    [](const FileCookie &c) { return c.name == "login"; });
    ASSERT_NE(login, file.cookies().end());
    EXPECT_TRUE(login->httpOnly);
    EXPECT_TRUE(login->includeSubdomains);
    EXPECT_EQ(login->domain, QStringLiteral("example.org"));
    EXPECT_EQ(login->value, "secret") << "the CR of a CRLF line is not part of the value";
}

TEST(CookiesFile, ALaterLineReplacesTheSameCookie)
{
    const CookiesFile file = CookiesFile::parse("a.org\tFALSE\t/\tFALSE\t0\tid\told\n"
                                                "a.org\tFALSE\t/\tFALSE\t0\tid\tnew\n");
    EXPECT_EQ(file.cookieHeader(QUrl(QStringLiteral("http://a.org/")), kNow), "id=new");
}

TEST(CookiesFile, LoadsAFileOrSaysWhyNot)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cookies.txt"));
    const auto missing = CookiesFile::load(path);
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    EXPECT_TRUE(std::get<QString>(missing).contains(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFile);
    file.close();
    const auto loaded = CookiesFile::load(path);
    ASSERT_TRUE(std::holds_alternative<CookiesFile>(loaded));
    EXPECT_EQ(std::get<CookiesFile>(loaded).cookies().size(), CookiesFile::parse(kFile).cookies().size());
}

} // namespace
