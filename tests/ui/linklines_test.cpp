/*
 * Tests how pasted, clipboard or dropped text becomes downloads. splitLinkLines trims each line,
 * skips blank lines and returns one link per line. Where several lines are present, it instead
 * gives a refusal naming the first line that is not a link. The main view and the add panel hand
 * each link to a manager with fakes, and refusals appear in that manager's alert.
 */
#include "fakeclipboard.h"
#include "uitestsupport.h"

#include "support/managerwithfakes.h"
#include "support/printers.h"

#include "ui/downloads/addpanelmodel.h"
#include "ui/downloads/alertstate.h"
#include "ui/downloads/linkentry.h"
#include "ui/downloads/mainviewstate.h"

namespace pelumbra::test {
namespace {

TEST(LinkLines, SplitsOneLinkPerLineOrRefuses)
{
    LanguageScope english(QStringLiteral("en"));
    const struct Case
    {
        const char *question;
        QString text;
        QStringList links;
        QString refusal;
    } kCases[] = {
        {"one line goes to the manager whatever it holds", QStringLiteral("  not a link  "), {QStringLiteral("not a link")}, {}},
        {"two links, one per line", QStringLiteral("http://a.example/1\nhttps://b.example/2\n"), {QStringLiteral("http://a.example/1"), QStringLiteral("https://b.example/2")}, {}},
        {"Windows line ends and blank lines are skipped",
         QStringLiteral("\r\nmagnet:?xt=urn:btih:abc\r\n\r\n  ed2k://|file|a.iso|100|0123|/  \r\n"),
         {QStringLiteral("magnet:?xt=urn:btih:abc"), QStringLiteral("ed2k://|file|a.iso|100|0123|/")},
         {}},
        {"a line of words among links refuses the whole text",
         QStringLiteral("http://a.example/1\nsome words\nhttp://b.example/2"),
         {},
         QStringLiteral("Put one link on each line. Line 2 is not a link: some words")},
        {"two links on one line among others are refused",
         QStringLiteral("http://a.example/1 http://b.example/2\nhttp://c.example/3"),
         {},
         QStringLiteral("Put one link on each line. Line 1 is not a link: http://a.example/1 http://b.example/2")},
        {"nothing but blanks", QStringLiteral(" \n \n"), {}, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // A single non-blank line passes through after trimming only, so the manager judges it.
        // Among several lines, one holding two links counts as not a link.
        const ui::LinkLines lines = ui::splitLinkLines(c.text);
        EXPECT_EQ(lines.links, c.links);
        EXPECT_EQ(lines.refusal, c.refusal);
    }
}

class SeveralLinksTest : public ManagerWithFakes
{
protected:
    // The panel is given the view, so drops and typed links both reach the same manager.
    void SetUp() override
    {
        ManagerWithFakes::SetUp();
        view.setManager(manager.get());
        panel.setView(&view);
    }

    QStringList sources() const
    {
        QStringList result;
        for (const DownloadItem &item : manager->items())
            result << item.sourceURL;
        return result;
    }

    LanguageScope english{QStringLiteral("en")};
    ui::MainViewState view;
    ui::AddPanelModel panel;
};

TEST_F(SeveralLinksTest, PastedLinesBecomeOneTransferEach)
{
    const QString first = QString::fromLatin1(kClosedPort) + QStringLiteral("/one.bin");
    const QString second = QString::fromLatin1(kClosedPort) + QStringLiteral("/two.bin");
    view.setProperty("urlText", first + QStringLiteral("\n") + second + QStringLiteral("\n"));
    view.addURL();
    EXPECT_TRUE(ui::AlertState::of(manager.get())->lastError().isEmpty());
    // A fully accepted paste empties the field.
    EXPECT_EQ(view.property("urlText").toString(), QString());
    QStringList added = sources();
    // Sorted before comparing, because only which sources were added is checked, not their order.
    added.sort();
    EXPECT_EQ(added, (QStringList{first, second})) << "never one transfer with %0A between the links";
}

TEST_F(SeveralLinksTest, ClipboardLinesToo)
{
    // urlText is empty here, so addURL takes the fake clipboard's text, and the CRLF between the
    // links still splits it in two.
    FakeClipboard board(QString::fromLatin1(kClosedPort) + QStringLiteral("/a.bin\r\n")
                        + QString::fromLatin1(kClosedPort) + QStringLiteral("/b.bin"));
    view.addURL();
    EXPECT_EQ(manager->items().size(), 2);
}

TEST_F(SeveralLinksTest, TextThatIsNotOneLinkPerLineIsRefusedAndKept)
{
    const QString text = QString::fromLatin1(kClosedPort) + QStringLiteral("/a.bin\nplease download these");
    view.setProperty("urlText", text);
    view.addURL();
    // One line of words refuses the whole text: nothing is added, the typed text stays and the
    // alert is shown.
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(ui::AlertState::of(manager.get())->lastError(), QStringLiteral("Put one link on each line. Line 2 is not a link: please download these"));
    EXPECT_EQ(view.property("urlText").toString(), text);
    EXPECT_TRUE(view.alertPresented());
}

TEST_F(SeveralLinksTest, RefusedLinksStayInTheFieldWithTheirReasons)
{
    const QString good = QString::fromLatin1(kClosedPort) + QStringLiteral("/good.bin");
    // An ftp link passes the line check but is refused when added, while the good link on the
    // other line is still added.
    const QString unsupported = QStringLiteral("ftp://127.0.0.1/file.bin");
    view.setProperty("urlText", good + QStringLiteral("\n") + unsupported);
    view.addURL();
    EXPECT_EQ(sources(), QStringList{good});
    EXPECT_EQ(view.property("urlText").toString(), unsupported) << "only the refused link is left to correct";
    EXPECT_FALSE(ui::AlertState::of(manager.get())->lastError().isEmpty());
}

TEST_F(SeveralLinksTest, DroppedTextOfSeveralLinesAddsEach)
{
    const QString text = QString::fromLatin1(kClosedPort) + QStringLiteral("/x.bin\n")
        + QString::fromLatin1(kClosedPort) + QStringLiteral("/y.bin\n");
    EXPECT_TRUE(panel.drop({}, text));
    EXPECT_EQ(manager->items().size(), 2);
    // drop returns true even for refused text; the refusal is shown in the alert and no item is
    // added.
    EXPECT_TRUE(panel.drop({}, QStringLiteral("http://127.0.0.1:1/z.bin\nnot a link")));
    EXPECT_EQ(manager->items().size(), 2);
    EXPECT_FALSE(ui::AlertState::of(manager.get())->lastError().isEmpty()) << "a refusal is said, not silent";
}

} // namespace
} // namespace pelumbra::test
