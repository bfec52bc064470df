/*
 * Runs the commands that toggle sections, folders, toolbars and the whole interface, and checks
 * the flags they leave in a UIManager. Beside the flags, the tests check whether a command asks
 * for the app state to be saved: runRequestsSave clears that mark in the store, executes the
 * command and reads the mark back. The three toolbar commands go through the same two tests by way
 * of a table of factories and member pointers. The folder command works on a BoardManager instead
 * of the store and is expected to request no save.
 */
#include "commands/Commands_PanelToggles.h"

#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/BoardManager.h"
#include "store/BoardManagerTestSupport.h"
#include "store/UIManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PanelTogglesTest : public AnnotationManagerTest {
protected:
    // Runs the command and tells whether it asked for the global state to be saved.
    bool runRequestsSave(BaseCommand& command)
    {
        // Cleared first, so that a true result can only come from this run and not from the setup
        // or an earlier command.
        store->setAppStateNeedsUpdate(false);
        command.execute();
        return store->appStateNeedsUpdate();
    }

    ManualClock clock;
    UIManager ui { clock };
};

TEST_F(PanelTogglesTest, SectionsExpandUnlessAllAreExpanded)
{
    ToggleSectionsCommand toggle { ui, *store };
    // All but one is the partial state closest to full, so it shows that a single collapsed
    // section is enough to make the command expand. The erase needs at least one known section,
    // since begin() of an empty set can't be erased.
    std::set<QString> allButOne = UIManager::allSectionIds();
    allButOne.erase(allButOne.begin());
    ui.setExpandedSections(allButOne);

    EXPECT_TRUE(runRequestsSave(toggle));
    EXPECT_EQ(ui.expandedSections(), UIManager::allSectionIds());
    EXPECT_TRUE(runRequestsSave(toggle));
    EXPECT_TRUE(ui.expandedSections().empty());
}

TEST_F(PanelTogglesTest, TheInterfaceTogglesAndIsSaved)
{
    ToggleUICommand toggle { ui, *store };
    EXPECT_TRUE(runRequestsSave(toggle));
    EXPECT_FALSE(ui.isUIVisible());
    EXPECT_TRUE(runRequestsSave(toggle));
    EXPECT_TRUE(ui.isUIVisible());
}

TEST_F(PanelTogglesTest, FoldersCollapseWhenAnyIsExpandedElseAllExpand)
{
    QTemporaryDir dir;
    // The settings file lies inside dir, which is declared earlier and therefore destroyed later,
    // so the directory outlives the object that uses it.
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    UndoManager boardUndo;
    auto storage = std::make_shared<MemoryBoardLists>();
    // Filled before the BoardManager is built on it, so the folders are there whenever it loads
    // them. folderAt takes the parent path and the name, which makes the third entry
    // "Work/Plans/2025".
    storage->storedFolders
        = FolderData { { folderAt({}, QStringLiteral("Work")),
                           folderAt(QStringLiteral("Work"), QStringLiteral("Plans")),
                           folderAt(QStringLiteral("Work/Plans"), QStringLiteral("2025")),
                           folderAt({}, QStringLiteral("Home")) },
              {} };
    BoardManager boardManager { boardUndo, storage, defaults, clock };
    ToggleFoldersCommand toggle { ui, boardManager };

    // No folder is expanded at the start, so the command expands all four, nested ones included,
    // each under its full path.
    EXPECT_FALSE(runRequestsSave(toggle));
    EXPECT_EQ(ui.expandedFolders(),
        (std::set<QString> { "Work", "Work/Plans", "Work/Plans/2025", "Home" }));

    // One expanded folder out of four is enough to collapse everything. Sections behave the other
    // way round: there a partial state expands.
    ui.setExpandedFolders({ QStringLiteral("Home") });
    EXPECT_FALSE(runRequestsSave(toggle));
    EXPECT_TRUE(ui.expandedFolders().empty());
}

// The three toolbar toggles, each on its own pair of flags.
struct ToolbarCase {
    const char* id;
    std::function<std::unique_ptr<BaseCommand>(UIManager&, AnnotationManager&)> make;
    // Member pointers let one test body drive all three toolbars. A call such as
    // (ui.*c.isExpanded)() needs its outer parentheses, because the call operator binds tighter
    // than .* does.
    bool (UIManager::*isExpanded)() const;
    void (UIManager::*setExpanded)(bool);
    bool (UIManager::*isPinned)() const;
    void (UIManager::*setPinned)(bool);
    // Tells whether hiding this toolbar also resets the focused element to none; the other
    // toolbars must leave the focus where it is.
    bool takesTheFocus;
};

const ToolbarCase toolbarCases[] = {
    { "left",
        [](UIManager& ui, AnnotationManager& store) {
            return std::make_unique<ToggleLeftToolbarCommand>(ui, store);
        },
        &UIManager::isLeftToolbarExpanded, &UIManager::setIsLeftToolbarExpanded,
        &UIManager::isLeftToolbarPinned, &UIManager::setIsLeftToolbarPinned, true },
    { "right",
        [](UIManager& ui, AnnotationManager& store) {
            return std::make_unique<ToggleRightToolbarCommand>(ui, store);
        },
        &UIManager::isRightToolbarExpanded, &UIManager::setIsRightToolbarExpanded,
        &UIManager::isRightToolbarPinned, &UIManager::setIsRightToolbarPinned, false },
    { "bottom",
        [](UIManager& ui, AnnotationManager& store) {
            return std::make_unique<ToggleBottomToolbarCommand>(ui, store);
        },
        &UIManager::isBottomToolbarExpanded, &UIManager::setIsBottomToolbarExpanded,
        &UIManager::isBottomToolbarPinned, &UIManager::setIsBottomToolbarPinned, false },
};

TEST_F(PanelTogglesTest, AToolbarCyclesBetweenShownPinnedAndHiddenUnpinned)
{
    for (const ToolbarCase& c : toolbarCases) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<BaseCommand> toggle = c.make(ui, *store);
        (ui.*c.setExpanded)(true);
        (ui.*c.setPinned)(true);
        // Focus and hover are given values that hiding could change. The hover flag has to be
        // cleared for every toolbar, the focus only where the row says so.
        ui.setFocusedElement(FocusedElement::boardExplorer);
        ui.setIsUIHovered(true);

        EXPECT_TRUE(runRequestsSave(*toggle));
        EXPECT_FALSE((ui.*c.isExpanded)());
        EXPECT_FALSE((ui.*c.isPinned)());
        EXPECT_FALSE(ui.isUIHovered());
        EXPECT_EQ(ui.focusedElement(),
            c.takesTheFocus ? FocusedElement::none : FocusedElement::boardExplorer);

        // This run starts collapsed and unpinned, and has to bring back both flags together.
        EXPECT_TRUE(runRequestsSave(*toggle));
        EXPECT_TRUE((ui.*c.isExpanded)());
        EXPECT_TRUE((ui.*c.isPinned)());

        // Pinned but collapsed: unpinned, not expanded.
        (ui.*c.setExpanded)(false);
        EXPECT_TRUE(runRequestsSave(*toggle));
        EXPECT_FALSE((ui.*c.isExpanded)());
        EXPECT_FALSE((ui.*c.isPinned)());
        ui.setFocusedElement(FocusedElement::none);
    }
}

TEST_F(PanelTogglesTest, AToolbarToggleOnAHiddenInterfaceOnlyRevealsIt)
{
    for (const ToolbarCase& c : toolbarCases) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<BaseCommand> toggle = c.make(ui, *store);
        ui.setIsUIVisible(false);
        (ui.*c.setExpanded)(false);
        (ui.*c.setPinned)(true);

        // With a visible interface, this pinned but collapsed state would only lose its pin. On a
        // hidden interface the toolbar ends up expanded and unpinned instead, and no save is
        // requested.
        EXPECT_FALSE(runRequestsSave(*toggle));
        EXPECT_TRUE(ui.isUIVisible());
        EXPECT_TRUE((ui.*c.isExpanded)());
        EXPECT_FALSE((ui.*c.isPinned)());
    }
}

} // namespace
