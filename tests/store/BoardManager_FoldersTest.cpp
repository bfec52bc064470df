#include "BoardManagerTestSupport.h"

namespace {

QStringList pathsOf(const std::vector<Board>& boards)
{
    QStringList paths;
    for (const Board& board : boards)
        paths.append(board.path);
    return paths;
}

TEST_F(BoardManagerTest, ABoardPathTakesTheCasingOfTheFolderRecord)
{
    storeBoards({ boardAt("work/Notes", "Plan"), boardAt("work", "Todo") });
    storeFolders({ folderAt("", "Work") });
    make();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList({ "Work/Notes", "Work" }));
    EXPECT_EQ(manager->canonicalCases().value("work/notes"), "Work/Notes");
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Work" });
    EXPECT_EQ(manager->getSubfolders("Work"), QStringList { "Notes" });
    // The stored list holds the rewritten paths and the casings.
    EXPECT_EQ(storage->storedBoards->at(0).path, "Work/Notes");
    EXPECT_EQ(storage->storedFolders->canonicalCases.at("work/notes"), "Work/Notes");
    EXPECT_EQ(storage->storedFolders->folders.size(), 1u);
}

// A deeper level takes the casing of its own path, not that of a top-level folder that happens
// to have the same name.
TEST_F(BoardManagerTest, DeeperLevelsAreNotCasedLikeAnUnrelatedTopLevelFolder)
{
    storeBoards({ boardAt("Work/Notes", "Plan"), boardAt("notes", "Loose") });
    storeFolders({ folderAt("", "notes") });
    make();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList({ "Work/Notes", "notes" }));
    EXPECT_EQ(manager->getCanonicalPath("WORK/NOTES"), "Work/Notes");
    EXPECT_EQ(manager->getSubfolders(""), QStringList({ "notes", "Work" }));
    EXPECT_EQ(manager->getSubfolders("work"), QStringList { "Notes" });
}

TEST_F(BoardManagerTest, WithoutARecordTheFirstCasingMetWins)
{
    storeBoards({ boardAt("Plans", "A"), boardAt("plans", "B"), boardAt("PLANS/x", "C") });
    make();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList({ "Plans", "Plans", "Plans/x" }));
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Plans" });
}

TEST_F(BoardManagerTest, AStoredCasingWinsOverBoardsAndARecordWinsOverIt)
{
    storeBoards({ boardAt("plans", "A"), boardAt("archive", "B") });
    storeFolders({ folderAt("", "ARCHIVE") }, { { "plans", "PLANS" }, { "archive", "Archive" } });
    make();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList({ "PLANS", "ARCHIVE" }));
    EXPECT_EQ(manager->canonicalCases().value("archive"), "ARCHIVE");
}

TEST_F(BoardManagerTest, OneFolderIsListedOnceWhateverTheCasingOfItsRecords)
{
    // Two records of one folder, and a record whose parent path is cased unlike its parent's
    // record.
    storeBoards({});
    storeFolders({ folderAt("", "Work"), folderAt("", "WORK"), folderAt("work", "Notes") });
    make();
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "WORK" }); // the later record's name
    EXPECT_EQ(manager->getSubfolders("Work"), QStringList { "Notes" });
    EXPECT_EQ(manager->getCanonicalPath("work/notes"), "work/Notes"); // the last casing met
}

// Each level of a record's path is cased by the record met last that names it, whether as its
// own folder or as a folder above it; the tree shows each record's name as stored.
TEST_F(BoardManagerTest, TheRecordMetLastCasesAFolderAndTheTreeShowsStoredNames)
{
    storeBoards({ boardAt("work/notes", "Plan") });
    storeFolders({ folderAt("", "Work"), folderAt("WORK", "Notes") });
    make();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList { "WORK/Notes" });
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Work" });
    EXPECT_EQ(manager->getSubfolders("Work"), QStringList { "Notes" });

    storeFolders({ folderAt("WORK", "Notes"), folderAt("", "Work") });
    restart();
    EXPECT_EQ(pathsOf(manager->boards()), QStringList { "Work/Notes" });
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Work" });
}

// A later record that recases a folder recases the stored paths below it too, so that a folder's
// sub-folders are found under the casing it has now.
TEST_F(BoardManagerTest, ARecasedFolderKeepsTheFoldersBelowIt)
{
    storeBoards({});
    storeFolders({ folderAt("work/notes", "Deep"), folderAt("", "Work") });
    make();
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Work" });
    EXPECT_EQ(manager->getSubfolders("Work"), QStringList { "notes" });
    EXPECT_EQ(manager->getSubfolders("Work/notes"), QStringList { "Deep" });
    EXPECT_EQ(manager->getCanonicalPath("work/notes"), "Work/notes");
    EXPECT_EQ(manager->getCanonicalPath("WORK/NOTES/DEEP"), "Work/notes/Deep");
}

// A path with a casing of its own is answered by it, before any level is looked at.
TEST_F(BoardManagerTest, AStoredCasingOfAWholePathAnswersFirst)
{
    storeBoards({});
    storeFolders({}, { { "a/b", "A/B" } });
    make();
    EXPECT_EQ(manager->getCanonicalPath("a/b"), "A/B");
    EXPECT_EQ(manager->getCanonicalPath("a"), "a");
}

TEST_F(BoardManagerTest, CanonicalPathsOfEmptyAndUnknownPathsRecordNothing)
{
    storeBoards({});
    make();
    const auto before = manager->canonicalCases();
    EXPECT_EQ(manager->getCanonicalPath(""), "");
    EXPECT_EQ(manager->getCanonicalPath("Some/Where"), "Some/Where");
    EXPECT_EQ(manager->canonicalCases(), before);
}

TEST_F(BoardManagerTest, ACanonicalPathThatDiffersFromTheArgumentIsRecorded)
{
    storeBoards({ boardAt("Work", "A") });
    make();
    EXPECT_EQ(manager->getCanonicalPath("WORK/new"), "Work/new");
    EXPECT_EQ(manager->canonicalCases().value("work/new"), "Work/new");
}

TEST_F(BoardManagerTest, TheFolderTreeHoldsRecordsTheirAncestorsAndBoardFolders)
{
    storeBoards({ boardAt("a//b", "Odd"), boardAt("", "Root") });
    storeFolders({ folderAt("Deep/Down", "Here"), folderAt("", "") });
    make();
    EXPECT_EQ(manager->getSubfolders(""), QStringList({ "a", "Deep" }));
    EXPECT_EQ(manager->getSubfolders("deep"), QStringList { "Down" });
    EXPECT_EQ(manager->getSubfolders("deep/down"), QStringList { "Here" });
    EXPECT_EQ(manager->getSubfolders("a"), QStringList {});
    EXPECT_EQ(manager->getSubfolders("a/"), QStringList { "b" }); // empty parts name no folder
}

TEST_F(BoardManagerTest, UpdatingTheStructureWritesBothListsOnceAndRaisesTheCounter)
{
    storeBoards({ boardAt("x", "A") });
    make();
    const int boardWrites = storage->boardWrites;
    const int folderWrites = storage->folderWrites;
    const qint64 counter = manager->folderUpdateCounter();
    int counterSignals = 0;
    QObject::connect(manager.get(), &BoardManager::folderUpdateCounterChanged,
        [&](qint64) { ++counterSignals; });

    manager->updateFolderStructure();

    EXPECT_EQ(storage->boardWrites, boardWrites + 1);
    EXPECT_EQ(storage->folderWrites, folderWrites + 1);
    EXPECT_EQ(manager->folderUpdateCounter(), counter + 2); // the rebuild, then the caches
    EXPECT_EQ(counterSignals, 1);
}

} // namespace
