/*
 * Exercises the link converter view in English, with a fake clipboard replacing the desktop one
 * for each test. Conversion is enabled once the input holds a non-blank character. A conversion
 * shows the output and a status whose colour follows succeeded, and a later failure hides the
 * earlier result. Copy writes the output to the clipboard and flips the button label until the
 * next conversion. Clear resets everything except the clipboard, and a language switch
 * retranslates the labels but not a message already shown.
 */
#include "fakeclipboard.h"
#include "uitestsupport.h"

#include "support/printers.h"

#include "ui/app/appsettings.h"
#include "ui/converter/linkconverterview.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef");
// An ed2k file link built around kHash; every successful conversion below starts from it.
const QString kEd2k = QStringLiteral("ed2k://|file|sample.iso|1048576|") + kHash + QStringLiteral("|/");

class LinkConverterViewTest : public ::testing::Test
{
protected:
    // Members are built in order, so the language is set and the fake clipboard installed before
    // the view exists, and the view is destroyed first.
    LanguageScope english{QStringLiteral("en")};
    FakeClipboard clipboard{QStringLiteral("held before")};
    ui::LinkConverterView view;
};

TEST_F(LinkConverterViewTest, StartsEmpty)
{
    EXPECT_EQ(view.input(), QString());
    EXPECT_EQ(view.output(), QString());
    EXPECT_EQ(view.statusMessage(), QString());
    EXPECT_FALSE(view.copied());
    EXPECT_FALSE(view.convertEnabled());
    EXPECT_FALSE(view.statusVisible());
    EXPECT_FALSE(view.resultVisible());
}

TEST_F(LinkConverterViewTest, ConvertNeedsMoreThanBlanks)
{
    struct Case
    {
        const char *question;
        QString input;
        bool enabled;
    } const kCases[] = {
        {"empty", QString(), false},
        {"blanks, tabs and line breaks", QStringLiteral(" \n\t\r\n "), false},
        {"wide blanks", QStringLiteral("\u3000\u00a0"), false},
        {"one character", QStringLiteral(" x "), true},
        {"a link", kEd2k, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        view.setInput(c.input);
        EXPECT_EQ(view.convertEnabled(), c.enabled);
    }
}

TEST_F(LinkConverterViewTest, FailedConversionAfterASuccessHidesTheResult)
{
    view.setInput(kEd2k);
    view.convertLink();
    ASSERT_TRUE(view.resultVisible());
    EXPECT_TRUE(view.output().startsWith(QLatin1String("magnet:?")));
    EXPECT_TRUE(view.succeeded()) << "the status is drawn in aqua";
    EXPECT_EQ(view.statusMessage(), QStringLiteral("Converted to an eD2k magnet link."));

    view.setInput(QStringLiteral("https://example.org/file.iso"));
    // Only convertLink hides or replaces the result; setInput does not.
    EXPECT_TRUE(view.resultVisible()) << "editing alone leaves the shown result";
    view.convertLink();

    EXPECT_FALSE(view.resultVisible());
    EXPECT_EQ(view.output(), QString());
    EXPECT_TRUE(view.statusVisible());
    EXPECT_FALSE(view.succeeded()) << "the status is drawn in amber";
    EXPECT_EQ(view.statusMessage(), QStringLiteral("Supported inputs are ed2k file links and magnet links."));
}

TEST_F(LinkConverterViewTest, CopyPutsExactlyTheOutputAndConvertResetsTheLabel)
{
    view.setInput(QStringLiteral("  ") + kEd2k + QStringLiteral("\n"));
    view.convertLink();
    EXPECT_EQ(view.copyTitle(), QStringLiteral("Copy Result"));
    EXPECT_EQ(view.copySymbol(), QStringLiteral("doc.on.doc"));

    view.copy();
    EXPECT_EQ(clipboard.text(), view.output()) << "the output replaces what the clipboard held";
    // Each copy writes to the clipboard exactly once.
    EXPECT_EQ(clipboard.writes, 1);
    EXPECT_TRUE(view.copied());
    EXPECT_EQ(view.copyTitle(), QStringLiteral("Copied"));
    EXPECT_EQ(view.copySymbol(), QStringLiteral("checkmark"));

    // Converting the same input again changes the label back.
    view.convertLink();
    EXPECT_FALSE(view.copied());
    EXPECT_EQ(view.copyTitle(), QStringLiteral("Copy Result"));
}

TEST_F(LinkConverterViewTest, ClearEmptiesEverything)
{
    view.setInput(kEd2k);
    view.convertLink();
    view.copy();
    const QString copied = view.output();
    QSignalSpy input(&view, &ui::LinkConverterView::inputChanged);

    view.clear();

    EXPECT_EQ(view.input(), QString());
    // clear emits inputChanged once, so a bound editor also empties.
    EXPECT_EQ(input.count(), 1) << "the editor is told to empty";
    EXPECT_FALSE(view.resultVisible());
    EXPECT_FALSE(view.statusVisible());
    EXPECT_FALSE(view.convertEnabled());
    EXPECT_FALSE(view.copied());
    EXPECT_EQ(clipboard.text(), copied) << "clear leaves the clipboard alone";
}

TEST_F(LinkConverterViewTest, LanguageSwitchRedrawsLabelsButKeepsTheMessage)
{
    view.setInput(kEd2k);
    view.convertLink();
    const QString message = view.statusMessage();
    QSignalSpy texts(&view, &ui::LinkConverterView::textsChanged);

    // Runs after the language scope has put the old setting back.
    const auto restore = qScopeGuard([] { ui::AppSettings::instance()->applyLanguage(); });
    LanguageScope chinese(QStringLiteral("zh-Hans"));
    // applyLanguage is called explicitly so that the switch reaches the view; the guard repeats
    // the call once the old setting is back.
    ui::AppSettings::instance()->applyLanguage();

    // At least one textsChanged is required; more than one is allowed.
    EXPECT_GE(texts.count(), 1);
    EXPECT_EQ(view.convertTitle(), QStringLiteral("识别并转换"));
    EXPECT_EQ(view.heading(), QStringLiteral("粘贴链接"));
    EXPECT_EQ(view.resultTitle(), QStringLiteral("转换结果"));
    EXPECT_EQ(view.copyTitle(), QStringLiteral("复制结果"));
    EXPECT_EQ(view.statusMessage(), message) << "a shown message keeps its language";
}

} // namespace
} // namespace pelumbra::test
