/*
 * Checks what the explorer offers for a row: its context menu, clicks, rename rules, and the
 * active paths that light the indentation guides. A menu is a plain list of entries with a label,
 * flags and an action, so tests look an entry up by label, run its action and read the outcome
 * from the store and the shared UI state. An action on a selected row works on the whole
 * selection. The guide functions are static and need neither a store nor a controller.
 */
#include "ExplorerTestSupport.h"

namespace {

class ExplorerRowsTest : public ExplorerTest {
protected:
    // Returns a pointer into the given menu, or null if no entry has the label. The menu must
    // therefore outlive the pointer; a temporary one lasts just to the end of the statement.
    // Entries with isPresent false are found as well, so finding one does not prove that it is
    // shown.
    static const ExplorerMenuEntry* entry(
        const std::vector<ExplorerMenuEntry>& menu, const QString& label)
    {
        for (const ExplorerMenuEntry& item : menu) {
            if (!item.isDivider && item.label == label)
                return &item;
        }
        return nullptr;
    }
    // Lists what the user would see: absent entries are left out and a divider becomes "-".
    static QStringList shownLabels(const std::vector<ExplorerMenuEntry>& menu)
    {
        QStringList labels;
        for (const ExplorerMenuEntry& item : menu) {
            if (item.isPresent)
                labels.append(item.isDivider ? QStringLiteral("-") : item.label);
        }
        return labels;
    }
};

TEST_F(ExplorerRowsTest, TwoSelectedFoldersDisableTheSingleFolderItemsAndShareTheOthers)
{
    makeFolder(QStringLiteral("One"));
    makeFolder(QStringLiteral("Two"));
    makeFolder(QStringLiteral("T"));
    explorer->handleFolderSelection(QStringLiteral("One"), 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("Two"), 0, false, true);
    // Asked for on one of the two selected folders. The same menu is used for Cut and Duplicate
    // below, whose actions reach both folders.
    const std::vector<ExplorerMenuEntry> menu = explorer->folderRowMenu(folder("One"));
    EXPECT_EQ(shownLabels(menu),
        QStringList({ "Expand", "-", "Rename", "New Board", "New Folder", "-", "Cut", "Copy", "-",
            "Duplicate", "-", "Save As...", "Save As Sketch File...", "Expand All", "Collapse All",
            "-", "Delete" }))
        << "no Paste without a clipboard";
    for (const char* label : { "Rename", "New Board", "New Folder", "Save As...",
             "Save As Sketch File...", "Expand All", "Collapse All" })
        EXPECT_FALSE(entry(menu, label)->isEnabled) << label;
    EXPECT_TRUE(entry(menu, "Delete")->isDestructive);

    entry(menu, "Cut")->action();
    EXPECT_EQ(ui.globalDragState(), std::set<QString>({ "One", "Two" }));
    entry(menu, "Duplicate")->action();
    EXPECT_EQ(folderPaths(), QStringList({ "1. One", "1. Two", "One", "T", "Two" }));

    // The cut outlasts the Duplicate in between: One and Two are moved into T, not copied, so they
    // vanish from the root.
    explorer->pasteOnFolderRow(QStringLiteral("T"));
    EXPECT_EQ(folderPaths(), QStringList({ "1. One", "1. Two", "T", "T/One", "T/Two" }));

    explorer->handleFolderSelection(QStringLiteral("1. One"), 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("1. Two"), 0, false, true);
    // The temporary menu lives until the whole statement ends, which is long enough for the action
    // to run.
    entry(explorer->folderRowMenu(folder("1. One")), "Delete")->action();
    EXPECT_EQ(folderPaths(), QStringList({ "T", "T/One", "T/Two" }));
}

TEST_F(ExplorerRowsTest, ABoardRowsMenuOffersPasteOnlyWithAClipboard)
{
    const Board plan = create(QStringLiteral("Work/Plan.red"));
    EXPECT_EQ(shownLabels(explorer->boardRowMenu(plan)),
        QStringList({ "Open", "-", "Rename", "Save As...", "Save As Sketch File...", "-", "Cut",
            "Copy", "-", "Duplicate", "-", "Delete" }));
    const std::vector<ExplorerMenuEntry> menu = explorer->boardRowMenu(plan);
    entry(menu, "Duplicate")->action();
    // The number goes before the name and after the folder, and the colour suffix stays last:
    // Work/Plan.red gives Work/1. Plan.red.
    EXPECT_TRUE(boardNamed(QStringLiteral("Work/1. Plan.red")));
    // Duplicate leaves the original on the clipboard as a copy. That is why a menu built from now
    // on offers Paste, while the one built before did not.
    EXPECT_EQ(ui.clipboardState(), (ClipboardState { ExplorerItem::board(plan), false }));
    EXPECT_TRUE(cursorIsOn(plan));
    const std::vector<ExplorerMenuEntry> withClipboard = explorer->boardRowMenu(plan);
    const ExplorerMenuEntry* paste = entry(withClipboard, "Paste");
    ASSERT_TRUE(paste && paste->isPresent);
    EXPECT_TRUE(paste->isEnabled);
    EXPECT_EQ(paste->keyEquivalent->displayString(), QString::fromUtf8("⌘V"));
}

TEST_F(ExplorerRowsTest, ExpandAllOpensEveryFolderBelowAndCollapseAllKeepsTheFolderItself)
{
    for (const char* path : { "a", "a/b", "a/b/c", "a/d" })
        makeFolder(QString::fromUtf8(path));
    entry(explorer->folderRowMenu(folder("a")), "Expand All")->action();
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a", "a/b", "a/b/c", "a/d" }));
    const std::vector<ExplorerMenuEntry> menu = explorer->folderRowMenu(folder("a"));
    EXPECT_EQ(menu.front().label, QStringLiteral("Collapse"));
    // Everything below a is folded, but a itself stays open, so the set shrinks from four paths to
    // one.
    entry(menu, "Collapse All")->action();
    EXPECT_EQ(ui.expandedFolders(), std::set<QString> { "a" });
}

TEST_F(ExplorerRowsTest, ClicksFocusSelectAndOpenOrFold)
{
    const Board inside = create(QStringLiteral("f/Inside"));
    explorer->appear();
    // Takes the focus away, so that the click has to bring it back.
    ui.setFocusedElement(FocusedElement::none);
    explorer->clickFolderRow(folder("f"), 0, false, false);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("f")));
    EXPECT_EQ(explorer->selectedFolderPaths(), QSet<QString> { "f" });

    // The rows are f, f/Inside and Main Board, hence index 2 here and 1 for Inside. The click with
    // command held adds Inside to the selection but leaves the main board open.
    explorer->clickBoardRow(mainBoard, 2, false, false);
    explorer->clickBoardRow(inside, 1, false, true);
    EXPECT_EQ(boards->selectedBoardId(), mainBoard.id) << "the open board is still selected";
    EXPECT_EQ(explorer->selectedBoardIds(), QSet<QUuid>({ mainBoard.id, inside.id }));
    explorer->clickBoardRow(inside, 1, false, false);
    EXPECT_EQ(boards->selectedBoardId(), inside.id);
    EXPECT_TRUE(cursorIsOn(inside));
}

TEST_F(ExplorerRowsTest, ANameIsValidUnlessTheStoreRefusesItOrASiblingHasIt)
{
    const Board plan = create(QStringLiteral("w/Plan"));
    create(QStringLiteral("w/Other"));
    makeFolder(QStringLiteral("w/Sub"));
    makeFolder(QStringLiteral("w/Sib"));
    // The flags hold the expected answers for the same name given to the board w/Plan and to the
    // folder w/Sub.
    struct Case {
        const char* name;
        bool board;
        bool folder;
    };
    // Names are compared without regard to case and only within one kind. "OTHER" clashes with the
    // board Other but is free for a folder, and "sib" the reverse. "PLAN" and "SUB" are the items'
    // own names in another case and stay allowed. An empty name, a slash or a tab is refused for
    // both kinds.
    for (const Case& c :
        std::initializer_list<Case> { { "", false, false }, { "a/b", false, false },
            { "tab\there", false, false }, { "OTHER", false, true }, { "PLAN", true, true },
            { "sib", true, false }, { "SUB", true, true }, { "New", true, true } }) {
        EXPECT_EQ(explorer->isValidBoardName(plan, c.name), c.board) << c.name;
        EXPECT_EQ(explorer->isValidFolderName(folder("w/Sub"), c.name), c.folder) << c.name;
    }
    EXPECT_TRUE(explorer->commitBoardRename(plan, QStringLiteral("Renamed")));
    EXPECT_TRUE(boardNamed(QStringLiteral("w/Renamed")));
    // With the last argument true the rename is refused, although no sibling is called "x".
    EXPECT_FALSE(explorer->commitFolderRename(folder("w/Sub"), QStringLiteral("x"), true));
    EXPECT_FALSE(explorer->commitFolderRename(folder("w/Sub"), QStringLiteral("a\tb"), false))
        << "a name the store refuses keeps the field open";
    // The commit takes a bare name and keeps the parent, so w/Sub becomes w/Moved.
    EXPECT_TRUE(explorer->commitFolderRename(folder("w/Sub"), QStringLiteral("Moved"), false));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("w/Moved")));
}

TEST_F(ExplorerRowsTest, ActivePathsHoldEveryFolderAboveTheOpenBoardTheCursorAndThePointer)
{
    const Board deep = create(QStringLiteral("a/b/c/Deep"));
    open(deep);
    // x/y is not in the store. Its ancestors come from the text of the path, which gives x and
    // x/y.
    ui.setNavigationFocus(ExplorerItem::folder("x/y", "y", false));
    EXPECT_EQ(explorer->activePaths(QStringLiteral("h")),
        QSet<QString>({ "a", "a/b", "a/b/c", "x", "x/y", "h" }));
}

TEST(ExplorerRowGuidesTest, ALevelIsLitByTheRowOrByItsActiveFolder)
{
    // Depth is the number of names in the path, so an empty path, the root, has none.
    EXPECT_EQ(BoardExplorerController::pathDepth(QString()), 0);
    EXPECT_EQ(BoardExplorerController::pathDepth(QStringLiteral("a/b")), 2);
    const QSet<QString> active { "a" };
    // Level n stands for the first n names of the path. For a/b, level 1 is a, which is active;
    // level 2 is a/b, which is not, so it needs the row itself lit. Level 3 of "a" is deeper than
    // the path and stays dark. Level 1 of x/a is x, so the active folder a does not light it.
    const struct {
        const char* path;
        int level;
        bool lit;
        bool expected;
    } cases[] = {
        { "a/b", 1, false, true },
        { "a/b", 2, false, false },
        { "a/b", 2, true, true },
        { "a", 3, false, false },
        { "x/a", 1, false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            BoardExplorerController::isGuideActive(c.path, c.level, c.lit, active), c.expected)
            << c.path << " level " << c.level;
    }
}

} // namespace
