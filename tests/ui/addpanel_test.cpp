/*
 * Tests how the add panel and main view turn typed, pasted and dropped input into downloads. It
 * covers trimming, the clipboard fallback with its hint alert, checksum and request-field checks,
 * the primary button's live title, drops and the running-transfer count. Each fixture test wires a
 * MainViewState to the fake-backed manager and an AddPanelModel to that view. It drives them
 * through the view's properties, addURL or the panel's drop, then checks the manager's items, the
 * AlertState and the field texts. Most tests loop over tables of cases, each labelled with
 * SCOPED_TRACE.
 */
#include "fakeclipboard.h"
#include "uitestsupport.h"

#include "support/managerwithfakes.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include "ui/downloads/addpanelmodel.h"
#include "ui/downloads/alertstate.h"
#include "ui/downloads/linkentry.h"
#include "ui/downloads/mainviewstate.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace pelumbra::test {
namespace {

// The English paste hint, compared against both the AlertState error and the view's alert message.
constexpr const char *kHintEnglish = "Paste an HTTP/HTTPS, magnet, or ed2k link, or add a .torrent file. You can "
                                     "also copy a link first and choose “Paste & Download.”";

class AddPanelTest : public ManagerWithFakes
{
protected:
    void SetUp() override
    {
        // Ties the view to the fixture's manager and the panel to the view, so panel actions reach
        // the same manager the checks read.
        ManagerWithFakes::SetUp();
        view.setManager(manager.get());
        panel.setView(&view);
    }

    // The link field is reached through the view's urlText property, both to set it and to read it
    // back.
    void setField(const QString &text) { view.setProperty("urlText", text); }
    QString field() const { return view.property("urlText").toString(); }

    QStringList sources() const
    {
        // Source URLs of the manager's items in list order, compared with each case's expected
        // additions.
        QStringList result;
        for (const DownloadItem &item : manager->items())
            result << item.sourceURL;
        return result;
    }

    // A real .torrent file in the temporary HOME, as its file:// URL.
    QUrl torrentFile(const QString &name) const
    {
        // The file really exists on disk with a small fixed content. A failed open is reported
        // without ending the test.
        const QString path = temporaryHome() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("d4:infod4:name1:xee");
        return QUrl::fromLocalFile(path);
    }

    // Plain members, so each test starts with a fresh view and panel.
    ui::MainViewState view;
    ui::AddPanelModel panel;
};

TEST_F(AddPanelTest, PrimaryActionTakesTheFieldOrElseTheClipboard)
{
    const QString link = QString::fromLatin1(kClosedPort) + QStringLiteral("/a.bin");
    struct Case
    {
        const char *question;
        QString field;
        QString clipboard;
        QStringList added; // what reached the manager's list
        QString fieldAfter;
        bool hint; // the paste hint is the alert's message
    } const kCases[] = {
        {"blank field pastes the trimmed clipboard and empties the field", QStringLiteral("  \n "), QStringLiteral("  ") + link + QStringLiteral(" \n"), {link}, QString(), false},
        {"typed text is trimmed before it is added", QStringLiteral(" \t") + link + QStringLiteral("\n "), QStringLiteral("http://127.0.0.1:1/other.bin"), {link}, QString(), false},
        {"blank field and empty clipboard give the hint and keep the blanks", QStringLiteral("   "), QString(), {}, QStringLiteral("   "), true},
        {"a clipboard of blanks counts as empty", QString(), QStringLiteral(" \n\t "), {}, QString(), true},
        {"a refused link stays in the field", QStringLiteral("ftp://127.0.0.1/file.iso"), QString(), {}, QStringLiteral("ftp://127.0.0.1/file.iso"), false},
        {"a refused pasted link shows trimmed in the field", QStringLiteral(" "), QStringLiteral(" not a link \n"), {}, QStringLiteral("not a link"), false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // Removes the item the previous case may have added, passing an empty list when there is
        // none. One removal is enough because each case adds at most one item.
        manager->remove(manager->items().isEmpty() ? QList<QUuid>() : QList<QUuid>{manager->items().first().id});
        // Resets the alert so each case's checks see only its own message.
        ui::AlertState::of(manager.get())->clear();
        // The fake clipboard lives for one case. Its write count must stay 0, because addURL only
        // reads it.
        FakeClipboard clipboard(c.clipboard);
        setField(c.field);

        view.addURL();

        EXPECT_EQ(sources(), c.added);
        EXPECT_EQ(field(), c.fieldAfter);
        EXPECT_EQ(clipboard.writes, 0);
        // Only the blank-field, empty-clipboard cases expect the hint, shown both as the recorded
        // error and as the presented alert.
        if (c.hint) {
            EXPECT_EQ(ui::AlertState::of(manager.get())->lastError(), QString::fromUtf8(kHintEnglish));
            EXPECT_TRUE(ui::AlertState::of(manager.get())->lastInfo().isEmpty());
            EXPECT_TRUE(view.alertPresented());
            EXPECT_EQ(view.alertTitle(), QStringLiteral("Could Not Add Download"));
            EXPECT_EQ(view.alertMessage(), QString::fromUtf8(kHintEnglish));
        } else if (c.added.isEmpty()) {
            EXPECT_FALSE(ui::AlertState::of(manager.get())->lastError().isEmpty()) << "a refusal is reported";
            EXPECT_NE(ui::AlertState::of(manager.get())->lastError(), QString::fromUtf8(kHintEnglish));
        } else {
            EXPECT_TRUE(ui::AlertState::of(manager.get())->lastError().isEmpty());
        }
    }
}

TEST_F(AddPanelTest, AChecksumGoesWithItsOneLinkOrNothingIsAdded)
{
    const QString link = QString::fromLatin1(kClosedPort) + QStringLiteral("/c.iso");
    const QString md5 = QStringLiteral("MD5=D41D8CD98F00B204E9800998ECF8427E");
    struct Case
    {
        const char *question;
        QString field;
        QString checksum;
        bool added;
    } const kCases[] = {
        {"a wrong checksum is refused", link, QStringLiteral("sha-256=12"), false},
        {"a checksum with two links is refused", link + u'\n' + link + QStringLiteral("2"), md5, false},
        {"one link takes it, written the usual way", link, md5, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        ui::AlertState::of(manager.get())->clear();
        setField(c.field);
        // The checksum field is set through its property like the link field. It is cleared only
        // by a successful add.
        view.setProperty("checksumText", c.checksum);
        view.addURL();
        // A success clears both fields, while a failure keeps them so the text can be corrected.
        EXPECT_EQ(manager->items().size(), c.added ? 1 : 0);
        EXPECT_EQ(ui::AlertState::of(manager.get())->lastError().isEmpty(), c.added);
        EXPECT_EQ(field().isEmpty(), c.added);
        EXPECT_EQ(view.property("checksumText").toString().isEmpty(), c.added) << "kept for a correction";
    }
    ASSERT_EQ(manager->items().size(), 1);
    // The stored checksum is lowercased in both the algorithm name and the hex digits, so
    // MD5=D41D… becomes md5=d41d….
    EXPECT_EQ(manager->items().first().choices.checksum, QStringLiteral("md5=d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(AddPanelTest, RequestFieldsGoWithEveryLinkOrNothingIsAdded)
{
    const QString link = QString::fromLatin1(kClosedPort) + QStringLiteral("/r.iso");
    struct Case
    {
        const char *question;
        QString referrer;
        QString userAgent;
        QString headers;
        bool added;
    } const kCases[] = {
        {"a header line that is no header is refused", {}, {}, QStringLiteral("X-A: 1\nnot a header"), false},
        {"a header value with a control character is refused", {}, {}, QStringLiteral("X-A: a\u0001b"), false},
        {"a referrer of two lines is refused", QStringLiteral("http://a/\nX-Evil: 1"), {}, {}, false},
        {"fields that fit go with the link", QStringLiteral(" http://127.0.0.1/page "), QStringLiteral("Mine/1"),
         QStringLiteral("X-Token: t\r\n\nCookie: a=1"), true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        ui::AlertState::of(manager.get())->clear();
        // Properties carry over between cases, but every case sets all three request fields anew.
        setField(link);
        view.setProperty("referrerText", c.referrer);
        view.setProperty("userAgentText", c.userAgent);
        view.setProperty("headersText", c.headers);
        view.addURL();
        EXPECT_EQ(manager->items().size(), c.added ? 1 : 0);
        EXPECT_EQ(ui::AlertState::of(manager.get())->lastError().isEmpty(), c.added);
        // The headers field is empty after a success, or when the case left it empty to begin
        // with.
        EXPECT_EQ(view.property("headersText").toString().isEmpty(), c.added || c.headers.isEmpty()) << "kept for a correction";
    }
    ASSERT_EQ(manager->items().size(), 1);
    const SiteRequest site = manager->items().first().site;
    // The referrer is trimmed of its surrounding blanks. The header text is split on CRLF and LF
    // with the blank line between them dropped, giving two pairs in their order.
    EXPECT_EQ(site.referrer, QStringLiteral("http://127.0.0.1/page"));
    EXPECT_EQ(site.userAgent, QStringLiteral("Mine/1"));
    EXPECT_EQ(site.headers, (QList<QPair<QString, QString>>{{QStringLiteral("X-Token"), QStringLiteral("t")}, {QStringLiteral("Cookie"), QStringLiteral("a=1")}}));
    // A successful add clears the referrer field as well.
    EXPECT_TRUE(view.property("referrerText").toString().isEmpty());
}

TEST_F(AddPanelTest, PasteHintInChinese)
{
    // While the LanguageScope lives, the blank field and empty fake clipboard produce the zh-Hans
    // hint and alert title.
    LanguageScope chinese(QStringLiteral("zh-Hans"));
    FakeClipboard empty;
    view.addURL();
    EXPECT_EQ(ui::AlertState::of(manager.get())->lastError(), QStringLiteral("粘贴 HTTP/HTTPS、磁力或 ed2k 链接，也可以添加 .torrent 文件；或者先复制链接再点“粘贴并下载”。"));
    EXPECT_EQ(view.alertTitle(), QStringLiteral("无法添加下载"));
}

TEST_F(AddPanelTest, PrimaryButtonFollowsTheFieldLive)
{
    struct Case
    {
        QString field;
        QString title;
        QString symbol;
    } const kCases[] = {
        {QString(), QStringLiteral("Paste & Download"), QStringLiteral("doc.on.clipboard")},
        {QStringLiteral(" \n\t"), QStringLiteral("Paste & Download"), QStringLiteral("doc.on.clipboard")},
        {QStringLiteral(" x"), QStringLiteral("Add Download"), QStringLiteral("plus")},
    };
    // The spy exists before the first change, so every emission during the three field changes is
    // counted.
    QSignalSpy changed(&panel, &ui::AddPanelModel::textsChanged);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.field.toStdString());
        setField(c.field);
        EXPECT_EQ(panel.primaryTitle(), c.title);
        EXPECT_EQ(panel.primarySymbol(), c.symbol);
    }
    EXPECT_GE(changed.count(), 2) << "the label is told of every change of the field";
}

TEST_F(AddPanelTest, DropOfTwoTorrentFilesHandsOnlyTheFirstFileURL)
{
    // The fake workspace maps the file and magnet schemes to an application, so a dropped .torrent
    // is handed over to it and not added.
    workspace->defaultApplications.insert(QStringLiteral("file"), QStringLiteral("transmission.desktop"));
    workspace->defaultApplications.insert(QStringLiteral("magnet"), QStringLiteral("transmission.desktop"));
    const QUrl first = torrentFile(QStringLiteral("first file.torrent"));
    const QUrl second = torrentFile(QStringLiteral("second.torrent"));
    setField(QStringLiteral("typed"));

    // Of the two files only the first is opened, fully encoded (its space becomes %20), and
    // nothing reaches the manager.
    EXPECT_TRUE(panel.drop({first, second}, QString()));

    ASSERT_EQ(workspace->opened.size(), 1);
    EXPECT_TRUE(workspace->opened.first().startsWith(QLatin1String("file://")));
    EXPECT_EQ(workspace->opened.first(), first.toString(QUrl::FullyEncoded));
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(field(), QStringLiteral("typed")) << "a drop leaves the field alone";
}

TEST_F(AddPanelTest, DropOfAWebLinkAddsIt)
{
    const QUrl link(QString::fromLatin1(kClosedPort) + QStringLiteral("/dropped.bin"));
    // dropTargeted is the drop highlight, and the drop must turn it off. Of the two dropped links
    // only the first is added.
    view.setProperty("dropTargeted", true);
    EXPECT_TRUE(panel.drop({link, QUrl(QStringLiteral("http://127.0.0.1:1/second.bin"))}, QString()));
    EXPECT_EQ(sources(), QStringList{link.toString()});
    EXPECT_FALSE(view.property("dropTargeted").toBool()) << "the highlight ends with the drop";
}

TEST(DroppedLink, FirstItemOnly)
{
    struct Case
    {
        const char *question;
        QList<QUrl> urls;
        QString text;
        std::optional<QString> link;
    } const kCases[] = {
        {"the first of two files", {QUrl::fromLocalFile(QStringLiteral("/tmp/a b.torrent")), QUrl::fromLocalFile(QStringLiteral("/tmp/c.torrent"))}, QString(), QStringLiteral("file:///tmp/a%20b.torrent")},
        {"a web link is written out in full", {QUrl(QStringLiteral("https://example.org/f%C3%BC.iso"))}, QString(), QStringLiteral("https://example.org/f%C3%BC.iso")},
        {"urls win over the text of the same drop", {QUrl(QStringLiteral("https://example.org/a"))}, QStringLiteral("https://example.org/b"), QStringLiteral("https://example.org/a")},
        {"text: its first line when it is a link", {}, QStringLiteral("  magnet:?xt=urn:btih:abc\nhttps://example.org/b\n"), QStringLiteral("magnet:?xt=urn:btih:abc")},
        {"text: an ed2k link, which no URL type holds", {}, QStringLiteral("ed2k://|file|a.iso|100|0123|/"), QStringLiteral("ed2k://|file|a.iso|100|0123|/")},
        {"text that is no link is ignored", {}, QStringLiteral("just some words"), std::nullopt},
        {"an empty drop is refused", {}, QString(), std::nullopt},
        {"a relative URL yields nothing", {QUrl(QStringLiteral("relative/path"))}, QString(), std::nullopt},
    };
    // droppedLink picks one link: the first URL when any are given, otherwise the first line of
    // the text when that is a link. It yields nullopt for an empty drop, for plain words and for a
    // relative URL.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(ui::droppedLink(c.urls, c.text), c.link);
    }
}

TEST_F(AddPanelTest, UnusableDropIsRefusedSilently)
{
    // A drop with no usable link returns false, adds nothing and raises no alert.
    EXPECT_FALSE(panel.drop({}, QStringLiteral("no link here")));
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_TRUE(ui::AlertState::of(manager.get())->lastError().isEmpty());
}

TEST_F(AddPanelTest, HintRowCountsRunningTransfers)
{
    EXPECT_EQ(panel.activeFilesText(), QString()) << "absent while nothing runs";

    // A server that never answers keeps one transfer running.
    ScriptedServer server;
    // Every request stalls before any header is sent, so the one transfer keeps running until it
    // is removed.
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply reply;
        reply.stall = ScriptedReply::Stall::BeforeHeaders;
        return std::optional<ScriptedReply>(reply);
    });
    manager->add(server.url("/slow.bin").toString());
    // Waits up to 5 s for exactly one running task before reading the count text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->runningTaskCount() == 1; }, 5000));
    EXPECT_EQ(panel.activeFilesText(), QStringLiteral("1 active file"));
    {
        // The translated count holds only inside this block.
        LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(panel.activeFilesText(), QStringLiteral("1 个并行文件"));
    }
    // Removing the item ends the transfer, and the text must return to empty within 5 s.
    manager->remove({manager->items().first().id});
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.activeFilesText().isEmpty(); }, 5000));
}

} // namespace
} // namespace pelumbra::test
