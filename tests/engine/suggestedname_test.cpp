/*
 * Table-driven test of suggestedFileName on a response that has only a status, a final URL and
 * perhaps a Content-Disposition header. Each case states which name is expected or that none is.
 */
#include "engine/suggestedfilename.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *question;
    // A null pointer leaves the header out, which is not the same as an empty header.
    const char *contentDisposition; // nullptr: no header
    const char *finalUrl;
    // std::nullopt means no name can be suggested.
    std::optional<QString> name;
};

// An extended filename* is taken before the plain filename in either order, unless its charset is
// unknown or its bytes are not valid UTF-8. Without a usable header name, the last non-empty path
// segment of the final URL is used, percent-decoded and without the query. A bare host or "/"
// gives nothing.
const Case kCases[] = {
    {"extended name wins", "attachment; filename=\"plain.txt\"; filename*=UTF-8''na%C3%AFve%20file.txt",
     "http://h/x.bin", QStringLiteral("naïve file.txt")},
    {"extended name before the plain one", "attachment; filename*=utf-8'en'r%C3%A9sum%C3%A9.pdf; filename=x.pdf",
     "http://h/x", QStringLiteral("résumé.pdf")},
    {"latin-1 extended name", "attachment; filename*=ISO-8859-1''caf%E9.txt", "http://h/x",
     QStringLiteral("café.txt")},
    {"unknown charset falls back to the plain name", "attachment; filename*=KOI8-R''x%C1; filename=\"fallback.txt\"",
     "http://h/x", QStringLiteral("fallback.txt")},
    {"broken UTF-8 falls back", "attachment; filename*=UTF-8''%FF%FE; filename=ok.txt", "http://h/x",
     QStringLiteral("ok.txt")},
    {"quoted name with a semicolon and an escape", "attachment; filename=\"a;b \\\"c\\\".txt\"", "http://h/x",
     QStringLiteral("a;b \"c\".txt")},
    {"token name", "inline; filename=report.csv", "http://h/x", QStringLiteral("report.csv")},
    {"spaces around the equals sign", "attachment; filename = \"spaced.txt\"", "http://h/x",
     QStringLiteral("spaced.txt")},
    {"parameter names in any case", "attachment; FileName=\"upper.txt\"", "http://h/x", QStringLiteral("upper.txt")},
    {"no name in the header uses the URL", "attachment", "http://h/dir/file%20one.iso?x=1",
     QStringLiteral("file one.iso")},
    {"empty name uses the URL", "attachment; filename=\"\"", "http://h/a/b.zip", QStringLiteral("b.zip")},
    {"trailing slash skipped", nullptr, "http://h/releases/v2/", QStringLiteral("v2")},
    {"encoded slash stays inside the name", nullptr, "http://h/a%2Fb", QStringLiteral("a/b")},
    {"no path at all", nullptr, "http://h", std::nullopt},
    {"root path only", nullptr, "http://h/", std::nullopt},
};

TEST(SuggestedFileName, ContentDispositionThenTheFinalUrl)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        pelumbra::platform::HttpResponse response;
        response.status = 200;
        response.finalUrl = QUrl(QString::fromUtf8(c.finalUrl));
        // The header is appended only for cases that have one, so the URL fallback cases see a
        // response with no Content-Disposition at all.
        if (c.contentDisposition)
            response.headers.append({QByteArray("Content-Disposition"), QByteArray(c.contentDisposition)});
        EXPECT_EQ(pelumbra::suggestedFileName(response), c.name);
    }
}

} // namespace
