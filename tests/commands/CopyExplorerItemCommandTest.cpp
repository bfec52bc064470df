/*
 * Checks where copied explorer items land and what they are called. Each test fills a board store,
 * runs the command with a board or folder item and a target folder path, and then compares the
 * full paths of the boards in the store. An empty target path means the top level. The fixture
 * builds the store first and the command on top of it, so both work on the same boards.
 */
#include "commands/CopyExplorerItemCommand.h"

#include "store/BoardManagerTestSupport.h"
#include "store/ExplorerItem.h"
#include "store/UIManager.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// The board store over memory, in a private home for the copied pictures.
class CopyExplorerItemTest : public BoardManagerTest {
protected:
    CopyExplorerItemTest()
    {
        // Has to run before the next line, which dereferences manager to build the command.
        make();
        command = std::make_unique<CopyExplorerItemCommand>(*manager, ui);
    }

    Board board(const QString& fullPath)
    {
        const std::optional<Board> made = manager->createBoard(fullPath);
        EXPECT_TRUE(made) << fullPath.toStdString();
        return *made;
    }
    QStringList paths() const
    {
        QStringList all;
        for (const Board& b : manager->boards())
            all << b.fullPath();
        // Sorting frees the expected lists from the store's own order; digits sort before letters,
        // so "P/1. Plan.blue" comes before "P/Plan.blue".
        all.sort();
        return all;
    }
    bool copyFolder(const QString& path, const QString& target)
    {
        // For "A/B" this gives "B"; for "A" lastIndexOf returns -1, so mid(0) keeps the whole
        // path.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        return command->execute(ExplorerItem::folder(path, name, false), target);
    }

    TempHome home;
    UIManager ui { clock };
    // Declared last, so it is destroyed before the ui it was given.
    std::unique_ptr<CopyExplorerItemCommand> command;
};

TEST_F(CopyExplorerItemTest, DuplicatesGetTheNextFreeNumberBeforeTheColourWord)
{
    const Board plan = board(QStringLiteral("P/Plan.blue"));
    EXPECT_TRUE(command->execute(ExplorerItem::board(plan), QStringLiteral("P")));
    // A target in another case is the same folder: this copy becomes "2. Plan.blue" in P, and no
    // folder "p" appears.
    EXPECT_TRUE(command->execute(ExplorerItem::board(plan), QStringLiteral("p")));
    // No Plan.blue exists at the top level yet, so this copy keeps its name without a number.
    EXPECT_TRUE(command->execute(ExplorerItem::board(plan), QString()));
    EXPECT_EQ(paths(),
        (QStringList { QStringLiteral("Main Board.blue"), QStringLiteral("P/1. Plan.blue"),
            QStringLiteral("P/2. Plan.blue"), QStringLiteral("P/Plan.blue"),
            QStringLiteral("Plan.blue") }));
}

TEST_F(CopyExplorerItemTest, ABoardNamedOnlyAColourWordStillFindsAFreeName)
{
    const Board red = board(QStringLiteral(".red"));
    EXPECT_TRUE(command->execute(ExplorerItem::board(red), QString()));
    EXPECT_TRUE(command->execute(ExplorerItem::board(red), QString()));
    // Both texts are pinned exactly, including the space that only the first of them has after the
    // number's dot.
    EXPECT_TRUE(paths().contains(QStringLiteral("1. .red")));
    EXPECT_TRUE(paths().contains(QStringLiteral("2..red")));
}

TEST_F(CopyExplorerItemTest, AFolderCopiedOntoItselfGoesBesideIt)
{
    board(QStringLiteral("A/x"));
    board(QStringLiteral("A/B/y"));
    // The target is the folder itself, so the copy becomes its sibling "1. A" rather than "A/A",
    // and the nested B comes along.
    EXPECT_TRUE(copyFolder(QStringLiteral("A"), QStringLiteral("A")));
    EXPECT_EQ(paths(),
        (QStringList { QStringLiteral("1. A/B/y"), QStringLiteral("1. A/x"),
            QStringLiteral("A/B/y"), QStringLiteral("A/x"), QStringLiteral("Main Board.blue") }));
    QStringList topFolders = manager->getSubfolders(QString());
    topFolders.sort();
    EXPECT_EQ(topFolders, (QStringList { QStringLiteral("1. A"), QStringLiteral("A") }));
}

TEST_F(CopyExplorerItemTest, AFolderIsNeverCopiedIntoItsOwnTree)
{
    board(QStringLiteral("A/x"));
    board(QStringLiteral("A/B/y"));
    // AB starts with the same letter as A but lies outside it, so a bare prefix comparison of the
    // paths would refuse the valid copy below.
    ASSERT_TRUE(manager->createFolder(QStringLiteral("AB"), QString()));
    const QStringList before = paths();
    EXPECT_FALSE(copyFolder(QStringLiteral("A"), QStringLiteral("A/B")));
    // The same subfolder spelled in another case must be refused too.
    EXPECT_FALSE(copyFolder(QStringLiteral("A"), QStringLiteral("a/B")));
    EXPECT_EQ(paths(), before);
    EXPECT_TRUE(copyFolder(QStringLiteral("A"), QStringLiteral("AB")));
    EXPECT_TRUE(paths().contains(QStringLiteral("AB/A/B/y")));
}

} // namespace
