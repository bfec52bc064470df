/*
 * Checks how a folder path and its match flags are cut into components, each with its index, its
 * text and its own slice of the flags. A slash uses up one flag position but belongs to no
 * component. The text keeps its colour word, so a component can be passed straight on to
 * ColoredHighlightedText.
 */
#include "ui/palette/ColoredPathText.h"

#include "ui/palette/ColoredHighlightedText.h"

#include "models/StandardColors.h"

#include <gtest/gtest.h>

namespace {

using Component = ColoredPathText::ComponentInfo;

std::vector<bool> flagsAt(size_t size, std::initializer_list<size_t> set)
{
    std::vector<bool> flags(size, false);
    // Each position must be below the size, since the index is not checked.
    for (const size_t at : set)
        flags[at] = true;
    return flags;
}

TEST(ColoredPathTextTest, EachFolderTakesItsShareOfThePathsFlags)
{
    const QString path = QStringLiteral("Clients/Acme.green");
    // "Clients" covers flags 0 to 6 and the slash flag 7, so flag 8 falls on the A of
    // "Acme.green", position 0 of that component.
    const std::vector<Component> components
        = ColoredPathText::components(path, flagsAt(path.size(), { 0, 8 }));
    const std::vector<Component> expected {
        { 0, QStringLiteral("Clients"), flagsAt(7, { 0 }) },
        { 1, QStringLiteral("Acme.green"), flagsAt(10, { 0 }) },
    };
    EXPECT_EQ(components, expected);

    // The second folder is shown as "Acme" in green, its A marked.
    const Component& acme = components[1];
    EXPECT_EQ(ColoredHighlightedText::shownText(acme.text), QStringLiteral("Acme"));
    EXPECT_EQ(ColoredHighlightedText::suffixColor(acme.text), StandardColors::green);
    EXPECT_EQ(ColoredHighlightedText::shownMatches(acme.text, acme.matches), flagsAt(4, { 0 }));
}

TEST(ColoredPathTextTest, SplitsAtEverySlashAndCountsCharactersAsSeen)
{
    // Both slashes of "a//b" count, which puts b at flag 3. The accented e takes one flag and the
    // slash the next, which puts x at flag 2.
    const struct {
        const char* label;
        QString path;
        std::vector<bool> matches;
        std::vector<Component> components;
    } cases[] = {
        { "the empty path is one empty folder", QString(), {}, { { 0, QString(), {} } } },
        { "flags that end early leave the rest unmatched", QStringLiteral("a/bc"), { true },
            { { 0, QStringLiteral("a"), { true } },
                { 1, QStringLiteral("bc"), { false, false } } } },
        { "empty folders between slashes", QStringLiteral("a//b"), flagsAt(4, { 3 }),
            { { 0, QStringLiteral("a"), { false } }, { 1, QString(), {} },
                { 2, QStringLiteral("b"), { true } } } },
        { "a combining accent is one character", QStringLiteral("e\u0301/x"), flagsAt(3, { 2 }),
            { { 0, QStringLiteral("e\u0301"), { false } }, { 1, QStringLiteral("x"), { true } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ColoredPathText::components(c.path, c.matches), c.components);
    }
}

} // namespace
