/*
 * Checks the user-facing description of each TransferError in English and Simplified Chinese,
 * switching the interface language with test::InterfaceLanguage guards, and checks that errors
 * compare by kind and status together. The table covers HTTP statuses with their own sentences and
 * 418 as the fallback that still quotes the code, plus each non-status kind.
 */
#include "model/transfererror.h"
#include "support/interfacelanguage.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

// One table row: an error and its expected text in each language, as UTF-8 literals converted only
// when compared.
struct MessageCase
{
    const char *name;
    TransferError error;
    const char *english;
    const char *chinese;
};

// 418 has no sentence of its own, so its row shows the generic fallback: the bare code followed by
// the advice to check the link.
const MessageCase kMessages[] = {
    {"rejectedStatus 503", TransferError::rejectedStatus(503),
     "The server is busy (HTTP 503). Try again later.",
     "服务器繁忙，返回 HTTP 503。请稍后重试。"},
    {"rejectedStatus 404", TransferError::rejectedStatus(404),
     "The server has no file at this link (HTTP 404). Check that the link is valid.",
     "服务器上没有此链接的文件，返回 HTTP 404。请检查链接是否有效。"},
    {"rejectedStatus 401", TransferError::rejectedStatus(401),
     "The server asks for a user name and password (HTTP 401).",
     "服务器要求提供用户名和密码，返回 HTTP 401。"},
    {"rejectedStatus 500", TransferError::rejectedStatus(500),
     "The server ran into an error (HTTP 500). Try again later.",
     "服务器内部出错，返回 HTTP 500。请稍后重试。"},
    {"rejectedStatus 502", TransferError::rejectedStatus(502),
     "A gateway in front of the server failed (HTTP 502). Try again later.",
     "服务器前端的网关出错，返回 HTTP 502。请稍后重试。"},
    {"rejectedStatus 418, no sentence of its own", TransferError::rejectedStatus(418),
     "The server returned HTTP 418. Check that the link is valid.",
     "服务器返回 HTTP 418。请检查链接是否有效。"},
    {"unsupportedURL", TransferError::unsupportedURL(),
     "Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files.",
     "支持 HTTP/HTTPS 直链、磁力链接、ed2k 链接和 .torrent 文件。"},
    {"noResponse", TransferError::noResponse(), "The server returned no valid response.",
     "服务器没有返回有效响应。"},
    {"serverChanged", TransferError::serverChanged(),
     "The remote file changed during the download. Stopped to avoid creating a corrupted file.",
     "下载期间服务器上的文件发生变化，已停止以免拼出损坏文件。"},
    {"invalidContentRange", TransferError::invalidContentRange(),
     "The server returned a byte range that does not match the request.",
     "服务器返回的文件分段与请求不匹配。"},
    {"incompletePart", TransferError::incompletePart(),
     "Connection interrupted. Downloaded data was kept; retry to resume.",
     "连接中断。已保留已下载部分，可以重试续传。"},
};

TEST(TransferError, MessagesInBothLanguages)
{
    for (const MessageCase &c : kMessages) {
        SCOPED_TRACE(c.name);
        {
            test::InterfaceLanguage english("en");
            // The description is read while the guard is alive, so it must follow the current
            // language on each call rather than be fixed when the error was built.
            EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.english));
        }
        {
            test::InterfaceLanguage chinese("zh-Hans");
            EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.chinese));
        }
    }
}

TEST(TransferError, StatusCodeIsFollowedDirectlyByTheFullWidthStopInChinese)
{
    // The Chinese text puts the full-width stop right after the code with no space; this is
    // checked apart from the table.
    test::InterfaceLanguage chinese("zh-Hans");
    EXPECT_TRUE(
        TransferError::rejectedStatus(503).errorDescription().contains(QString::fromUtf8("HTTP 503。")));
}

TEST(TransferError, KindAndStatusAreKept)
{
    // 416 has no table row, yet its kind and status are still kept.
    const TransferError error = TransferError::rejectedStatus(416);
    EXPECT_EQ(error.kind(), TransferError::Kind::RejectedStatus);
    EXPECT_EQ(error.status(), 416);
    EXPECT_EQ(error, TransferError::rejectedStatus(416));
    // Equality compares the status as well as the kind: two RejectedStatus errors with 416 and 404
    // differ.
    EXPECT_FALSE(error == TransferError::rejectedStatus(404));
    EXPECT_FALSE(TransferError::noResponse() == TransferError::serverChanged());
}

} // namespace
} // namespace pelumbra
