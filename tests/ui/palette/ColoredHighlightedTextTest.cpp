/*
 * Checks how a palette name such as "Work.red" splits into the text shown and the colour it is
 * shown in. A last dot followed by a known colour word, in either case, leaves the text and
 * becomes the colour; other endings stay visible. The match flags of the full name are fitted to
 * the shown text.
 */
#include "ui/palette/ColoredHighlightedText.h"

#include "models/StandardColors.h"

#include <gtest/gtest.h>

namespace {

TEST(ColoredHighlightedTextTest, AColourWordIsHiddenAndColoursTheName)
{
    const struct {
        const char* name;
        const char* shown;
        std::optional<Color> color;
    } cases[] = {
        { "Work.red", "Work", StandardColors::red },
        { "Notes.blue", "Notes", StandardColors::blue },
        { "Acme.GREEN", "Acme", StandardColors::green },
        { "Work.txt", "Work.txt", std::nullopt },
        { "Notes", "Notes", std::nullopt },
        { "v1.2.red", "v1.2", StandardColors::red },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ColoredHighlightedText::shownText(name), QString::fromUtf8(c.shown));
        EXPECT_EQ(ColoredHighlightedText::suffixColor(name), c.color);
    }
}

TEST(ColoredHighlightedTextTest, TheShownTextKeepsItsOwnShareOfTheFlags)
{
    // "Acme" has four characters, so the first four flags stay and the last two, which fall on
    // ".green", are dropped.
    EXPECT_EQ(ColoredHighlightedText::shownMatches(
                  QStringLiteral("Acme.green"), { true, false, false, true, true, true }),
        (std::vector<bool> { true, false, false, true }));
    // One flag for four shown characters: the rest are filled in as unmatched.
    EXPECT_EQ(ColoredHighlightedText::shownMatches(QStringLiteral("Work.red"), { true }),
        (std::vector<bool> { true, false, false, false }));
    // The e and its combining accent are two code units but one character, so four flags come
    // back, not five.
    EXPECT_EQ(ColoredHighlightedText::shownMatches(QStringLiteral("Caf\u0065\u0301.red"), {}),
        (std::vector<bool>(4, false)))
        << "one flag per character the user sees";
}

} // namespace
