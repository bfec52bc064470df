#include "BoardManagerTestSupport.h"
#include "BoardOperationsTestSupport.h"

#include <QSignalSpy>

namespace {

using BoardMergeTest = BoardOperationsTest;

// Every board by id with its full path, and every folder record by id with its full path: what
// one undo must put back exactly.
struct Lists {
    std::map<QUuid, QString> boards;
    std::map<QUuid, QString> folders;
    QStringList rootFolders;

    bool operator==(const Lists&) const = default;
};

void PrintTo(const Lists& lists, std::ostream* out)
{
    for (const auto& [id, path] : lists.boards)
        *out << "board " << path.toStdString() << "; ";
    for (const auto& [id, path] : lists.folders)
        *out << "folder " << path.toStdString() << "; ";
    *out << "root folders " << lists.rootFolders.join(',').toStdString();
}

class FolderMergeTest : public BoardMergeTest {
protected:
    Lists lists() const
    {
        Lists now;
        for (const Board& board : boards->boards())
            now.boards[board.id] = board.fullPath();
        for (const Folder& folder : boards->folders())
            now.folders[folder.id] = folder.fullPath();
        now.rootFolders = boards->getSubfolders(QString());
        return now;
    }
    // The board list as written, by id.
    std::map<QUuid, QString> storedPaths()
    {
        std::map<QUuid, QString> paths;
        for (const Board& board : storedBoards())
            paths[board.id] = board.fullPath();
        return paths;
    }
    void expectUndoAndRedoExact(const Lists& before, const Lists& after)
    {
        for (int round = 0; round < 2; ++round) {
            store->undo();
            endEvent();
            EXPECT_EQ(lists(), before) << "undo " << round;
            EXPECT_EQ(storedPaths(), before.boards) << "undo " << round;
            store->redo();
            endEvent();
            EXPECT_EQ(lists(), after) << "redo " << round;
            EXPECT_EQ(storedPaths(), after.boards) << "redo " << round;
        }
    }
};

// "Delta" dropped on "Gamma", which holds "Gamma/Delta": the two folders become one, with the
// destination's casing; sub-folders of one name merge too; a board whose name is taken where it
// lands takes the next free number, its colour word kept last. No board is lost, and one undo
// puts every board and folder back where it was, under its name.
TEST_F(FolderMergeTest, AFolderMovedOntoOneOfTheSameNameMergesWithItAndOneUndoPutsAllBack)
{
    const Board plan = create("Delta/Plan");
    const Board idea = create("Delta/Sub/Idea");
    const Board notes = create("Delta/Notes.blue");
    const Board own = create("Delta/Own");
    ASSERT_TRUE(boards->createFolder("Empty", "Delta"));
    const Board keptPlan = create("Gamma/Delta/Plan");
    const Board keptIdea = create("Gamma/delta/sub/Idea");
    create("Gamma/Delta/Notes.blue");
    create("Gamma/Delta/1. Notes.blue");
    const Board elsewhere = create("Gamma/Other");
    endEvent();
    const Lists before = lists();

    ASSERT_TRUE(boards->moveFolder("Delta", "Gamma"));
    endEvent();

    const Lists after = lists();
    EXPECT_EQ(after.boards.size(), before.boards.size());
    EXPECT_EQ(after.boards.at(plan.id), "Gamma/Delta/1. Plan");
    EXPECT_EQ(after.boards.at(idea.id), "Gamma/Delta/sub/1. Idea");
    EXPECT_EQ(after.boards.at(notes.id), "Gamma/Delta/2. Notes.blue");
    EXPECT_EQ(after.boards.at(own.id), "Gamma/Delta/Own");
    EXPECT_EQ(after.boards.at(keptPlan.id), "Gamma/Delta/Plan");
    EXPECT_EQ(after.boards.at(keptIdea.id), "Gamma/Delta/sub/Idea");
    EXPECT_EQ(after.boards.at(elsewhere.id), "Gamma/Other");
    EXPECT_EQ(after.rootFolders, QStringList { "Gamma" });
    EXPECT_EQ(boards->getSubfolders("Gamma"), QStringList { "Delta" });
    EXPECT_EQ(boards->getSubfolders("Gamma/Delta"), (QStringList { "Empty", "sub" }));
    EXPECT_EQ(storedPaths(), after.boards);
    // One record for each folder.
    QStringList recordPaths;
    for (const auto& [id, path] : after.folders)
        recordPaths.append(path.toLower());
    recordPaths.sort();
    EXPECT_EQ(recordPaths.removeDuplicates(), 0) << recordPaths.join(',').toStdString();

    expectUndoAndRedoExact(before, after);
}

// Other shapes of the same merge: into the root, into a folder that is an ancestor of the moved
// one, and onto a folder that differs only in letter case.
TEST_F(FolderMergeTest, MergesOfOtherShapesAreUndoneExactly)
{
    struct Case {
        const char* what;
        QStringList boards;
        QString folder;
        QString newParent;
        QStringList expected;
    };
    const std::vector<Case> cases {
        { "into the root", { "Work/Notes/Plan", "Notes/Plan", "Notes/Todo" }, "Work/Notes", "",
            { "Main Board.blue", "Notes/1. Plan", "Notes/Plan", "Notes/Todo" } },
        { "into an ancestor of the same name", { "A/Plan", "A/B/A/Plan", "A/B/A/C/Idea" }, "A/B/A",
            "", { "A/1. Plan", "A/C/Idea", "A/Plan", "Main Board.blue" } },
        { "onto another letter case", { "x/notes/Plan", "Notes/Plan" }, "x/notes", "",
            { "Main Board.blue", "Notes/1. Plan", "Notes/Plan" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& board : c.boards)
            create(board);
        endEvent();
        const Lists before = lists();
        ASSERT_TRUE(boards->moveFolder(c.folder, c.newParent));
        endEvent();
        EXPECT_EQ(boardPaths(), c.expected);
        expectUndoAndRedoExact(before, lists());
        // Back to the start for the next case.
        store->undo();
        endEvent();
        for (qsizetype created = 0; created < c.boards.size(); ++created)
            store->undo();
        endEvent();
        ASSERT_EQ(boardPaths(), QStringList { "Main Board.blue" });
    }
}

// Lists that name a moved board or folder twice cannot be merged safely: nothing changes, no
// step is left, and the user is told why.
TEST_F(BoardManagerTest, AMergeThatCannotBeDoneSafelyIsRefusedAndTheUserTold)
{
    Board plan = boardAt("Delta", "Plan");
    Board twin = boardAt("Elsewhere", "Plan");
    twin.id = plan.id;
    Folder delta = folderAt("", "Delta");
    Folder twinFolder = folderAt("", "Other");
    twinFolder.id = delta.id;
    struct Case {
        const char* what;
        std::vector<Board> boards;
        std::vector<Folder> folders;
    };
    const std::vector<Case> cases {
        { "a board listed twice", { plan, twin, boardAt("Gamma/Delta", "Plan") }, {} },
        { "a folder listed twice", { plan, boardAt("Gamma/Delta", "Plan") },
            { delta, twinFolder } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeBoards(c.boards);
        storeFolders(c.folders);
        BoardManager& boards = restart();
        const std::vector<Board> before = boards.boards();
        const std::vector<Folder> foldersBefore = boards.folders();
        QSignalSpy told(&boards, &BoardManager::userWarning);

        const Expected<void> outcome = boards.moveFolder("Delta", "Gamma");

        ASSERT_FALSE(outcome);
        ASSERT_EQ(boards.boards().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(boards.boards()[i].fullPath(), before[i].fullPath());
        ASSERT_EQ(boards.folders().size(), foldersBefore.size());
        for (std::size_t i = 0; i < foldersBefore.size(); ++i)
            EXPECT_EQ(boards.folders()[i].fullPath(), foldersBefore[i].fullPath());
        ASSERT_EQ(told.count(), 1);
        EXPECT_EQ(told.front().front().toString(), outcome.error().message);
        EXPECT_TRUE(outcome.error().message.contains("Delta"));
        EXPECT_FALSE(undoManager.canUndo());
    }
}

} // namespace
