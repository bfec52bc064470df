/*
 * Checks how BoardNameAndPath::split divides the match flags of a searched board between its name
 * and its folder path. The flags run over the full path, with the folder first, then the slash,
 * then the name. One test takes them from a real search, the other from a table of marks.
 */
#include "ui/palette/BoardNameAndPath.h"

#include "store/BoardManager.h"

#include <gtest/gtest.h>

namespace {

// Only 'x' gives true; any other mark gives false, and an empty string gives no flags.
std::vector<bool> flags(const char* marks)
{
    std::vector<bool> result;
    for (const char* mark = marks; *mark; ++mark)
        result.push_back(*mark == 'x');
    return result;
}

Board board(const char* path, const char* name)
{
    Board result;
    result.path = QString::fromUtf8(path);
    result.name = QString::fromUtf8(name);
    return result;
}

TEST(BoardNameAndPathTest, AMatchOfTheNameMarksNoFolderLetter)
{
    const Board roadmap = board("Work/Plans", "Roadmap");
    const std::optional<BoardSearchResult> found
        = BoardManager::searchBoard(QStringLiteral("road"), roadmap);
    ASSERT_TRUE(found);
    const BoardNameAndPath text = BoardNameAndPath::split(roadmap, found->matches);
    EXPECT_EQ(text.nameMatches, flags("xxxx..."));
    // Eleven flags for the ten characters of "Work/Plans" and the slash after it.
    EXPECT_EQ(text.pathMatches, flags("..........."));
}

TEST(BoardNameAndPathTest, SplitsFlagsBetweenNameAndPath)
{
    const struct {
        const char* what;
        Board board;
        const char* matches;
        const char* name;
        const char* path;
    } cases[] = {
        { "root: the name takes all", board("", "Plan"), "x..x", "x..x", "" },
        { "root without flags", board("", "Plan"), "", "", "" },
        { "folder and name", board("Wo", "Plan"), "x.xx..x", "x..x", "x.x" },
        { "folder without flags", board("Wo", "Plan"), "", "....", "" },
        { "flags ending in the path", board("Work", "Plan"), "x.", "x.", "x." },
        { "combining accent as one", board("A", "Cafe\u0301"), "x.xx..", "xx..", "x." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BoardNameAndPath text = BoardNameAndPath::split(c.board, flags(c.matches));
        EXPECT_EQ(text.board.id, c.board.id);
        EXPECT_EQ(text.nameMatches, flags(c.name));
        EXPECT_EQ(text.pathMatches, flags(c.path));
    }
}

} // namespace
