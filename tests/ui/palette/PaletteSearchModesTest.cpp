/*
 * Runs tables of search texts and pages through the functions that tie the palette's search field
 * to its pages. One direction reads a typed text and yields the page and the query left after the
 * prefix; the other takes a page being opened and yields the text the field should then show. The
 * last test covers hint and placeholder words. The functions are called directly, so no palette is
 * made.
 */
#include "ui/palette/PaletteSearchModes.h"

#include <gtest/gtest.h>

namespace {

using Page = CommandPaletteContent;
using namespace PaletteSearchModes;

TEST(PaletteSearchModesTest, ThePrefixChoosesThePageAndIsNotPartOfTheQuery)
{
    struct Case {
        QString text;
        Page page;
        QString query;
    };
    // Prefixes are matched by exact case, so F>x stays a board search for the whole text. Spaces
    // and tabs are stripped from both ends of the query, but a line break is kept.
    const Case cases[] = {
        { QStringLiteral(">"), Page::commands, QString() },
        { QStringLiteral("> undo"), Page::commands, QStringLiteral("undo") },
        { QStringLiteral("f>  word "), Page::fontFamily, QStringLiteral("word") },
        { QStringLiteral("l>x"), Page::layerSearch, QStringLiteral("x") },
        { QStringLiteral("i>x"), Page::ai, QStringLiteral("x") },
        { QStringLiteral("F>x"), Page::boardSelection, QStringLiteral("F>x") },
        { QStringLiteral(""), Page::boardSelection, QString() },
        { QStringLiteral("\t plans \t"), Page::boardSelection, QStringLiteral("plans") },
        { QStringLiteral("> a\n"), Page::commands, QStringLiteral("a\n") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageForSearchText(c.text), c.page) << c.text.toStdString();
        EXPECT_EQ(effectiveSearchText(c.text), c.query) << c.text.toStdString();
    }
}

TEST(PaletteSearchModesTest, AnOpenedPagePutsItsPrefixBack)
{
    struct Case {
        Page page;
        QString text;
        std::optional<QString> shown;
    };
    // No value means the field is left as it is, which differs from an empty text that clears it,
    // as ">" does for boards. Page::ai keeps a plain query but drops one typed under another
    // prefix: hello becomes "i>hello ", while >Generate gives only "i> ".
    const Case cases[] = {
        { Page::commands, QString(), QStringLiteral("> ") },
        { Page::commands, QStringLiteral("word"), QStringLiteral(">word ") },
        { Page::commands, QStringLiteral(">word"), std::nullopt },
        { Page::commands, QStringLiteral("f>abc"), QStringLiteral(">abc ") },
        { Page::fontFamily, QStringLiteral(">abc"), QStringLiteral("f>abc ") },
        { Page::layerSearch, QStringLiteral("i>"), QStringLiteral("l> ") },
        { Page::ai, QStringLiteral("hello"), QStringLiteral("i>hello ") },
        { Page::ai, QStringLiteral(">Generate"), QStringLiteral("i> ") },
        { Page::ai, QStringLiteral("f>Serif"), QStringLiteral("i> ") },
        { Page::boardSelection, QStringLiteral("f>abc"), QStringLiteral("abc") },
        { Page::boardSelection, QStringLiteral(">"), QString() },
        { Page::boardSelection, QStringLiteral("abc"), std::nullopt },
        { Page::settings, QStringLiteral("f>abc"), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchTextForPage(c.page, c.text), c.shown) << c.text.toStdString();
    // The space that searchTextForPage() puts after a query is removed again by trimming.
    EXPECT_EQ(trimmed(QStringLiteral(">word ")), QStringLiteral(">word"));
}

TEST(PaletteSearchModesTest, OnlyTheSearchPagesShowAHint)
{
    EXPECT_EQ(hintCommandId(Page::commands), QStringLiteral("toggle_command_palette"));
    EXPECT_EQ(hintText(Page::fontFamily), QStringLiteral("Show/Hide Font Search"));
    EXPECT_TRUE(hintCommandId(Page::settings).isEmpty());
    EXPECT_EQ(placeholder(Page::settings), placeholder(Page::boardSelection));
}

} // namespace
