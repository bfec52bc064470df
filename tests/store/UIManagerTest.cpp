/*
 * Drives a UIManager through its setters and checks how toolbars, focus, renaming, drawing,
 * expanded sections and the two list cursors affect one another. Setting one of them often changes
 * another at once: a new focus, for example, ends a rename. Some effects come later: the focus
 * toggle and the emptying of the drag state wait for the event loop, which runQueued() turns, and
 * recently imported items go when clearRecentlyImportedItemsIfDue() is called after the manual
 * clock has passed their time. Stored state arrives through loadGlobalState() as a LoadResult.
 */
#include "store/UIManager.h"

#include "appstate/GlobalState.h"
#include "platform/ManualClock.h"
#include "platform/NotificationCenter.h"
#include "support/CategoryLog.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Gives 16 of the 17 ids when `id` is a section; an unknown id leaves the set complete, as erase()
// then does nothing.
std::set<QString> sectionsWithout(const QString& id)
{
    std::set<QString> sections = UIManager::allSectionIds();
    sections.erase(id);
    return sections;
}

ExplorerItem boardItem(const QUuid& id, const QString& path = {}, const QString& name = {})
{
    Board board;
    board.id = id;
    board.path = path;
    board.name = name;
    return ExplorerItem::board(board);
}

// Delivers the calls that the manager has posted for the next turn of the event loop; without it a
// test still sees the old value.
void runQueued()
{
    QCoreApplication::processEvents();
}

class UIManagerTest : public ::testing::Test {
protected:
    // Declared before `ui`, which is built with it: members are created in this order and
    // destroyed in reverse, so the clock outlives the manager.
    ManualClock clock;
    UIManager ui { clock };
};

TEST_F(UIManagerTest, StartsFromTheInitialValues)
{
    EXPECT_TRUE(ui.isIndicatorVisible());
    EXPECT_EQ(ui.leftToolbarWidth(), 230);
    EXPECT_EQ(ui.bottomToolbarPosition(), QPointF(0, -100));
    EXPECT_EQ(ui.rightToolbarPosition(), QPointF(0, 30));
    EXPECT_EQ(ui.leftToolbarPosition(), QPointF(0, 30));
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_TRUE(
        ui.isLeftToolbarPinned() && ui.isRightToolbarPinned() && ui.isBottomToolbarPinned());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    // No sections are open until loadGlobalState() has run; even a first launch then opens the
    // default ones.
    EXPECT_TRUE(ui.expandedSections().empty());
    EXPECT_TRUE(ui.expandedFolders().empty());
}

TEST(UIManagerGlobalState, WhatTheStoredGlobalStateGives)
{
    GlobalState withoutSections;
    withoutSections.isUIVisible = false;
    withoutSections.expandedFolders = std::set<QString> { QStringLiteral("Work") };
    GlobalState emptySections;
    // A set that is present but empty keeps all sections closed and differs from no set at all,
    // which brings the 11 defaults.
    emptySections.expandedSections = std::set<QString> {};
    emptySections.isLeftToolbarPinned = false;
    const Error damaged { QStringLiteral("Test"), 1, QStringLiteral("damaged") };

    struct Case {
        const char* name;
        LoadResult<GlobalState> stored;
        std::size_t expandedSections;
        std::set<QString> expandedFolders;
        bool isUIVisible;
        bool isLeftToolbarPinned;
    };
    // Missing state counts as a first launch and opens the defaults, but state that cannot be
    // decoded opens no section and leaves the other values as they started.
    const Case cases[] = {
        { "first launch", LoadResult<GlobalState>::missing(), 11, {}, true, true },
        { "no sections stored", LoadResult<GlobalState>::loaded(withoutSections), 11,
            { QStringLiteral("Work") }, false, true },
        { "an empty set stored", LoadResult<GlobalState>::loaded(emptySections), 0, {}, true,
            false },
        { "undecodable", LoadResult<GlobalState>::unreadable(damaged, {}), 0, {}, true, true },
    };
    for (const Case& c : cases) {
        ManualClock clock;
        UIManager ui(clock);
        ui.loadGlobalState(c.stored);
        EXPECT_EQ(ui.expandedSections().size(), c.expandedSections) << c.name;
        EXPECT_EQ(ui.expandedFolders(), c.expandedFolders) << c.name;
        EXPECT_EQ(ui.isUIVisible(), c.isUIVisible) << c.name;
        EXPECT_EQ(ui.isLeftToolbarPinned(), c.isLeftToolbarPinned) << c.name;
        EXPECT_TRUE(ui.isRightToolbarPinned() && ui.isBottomToolbarPinned()) << c.name;
    }
    ManualClock clock;
    UIManager firstLaunch(clock);
    firstLaunch.loadGlobalState(LoadResult<GlobalState>::missing());
    EXPECT_EQ(firstLaunch.expandedSections(), UIManager::defaultExpandedSections());
    EXPECT_FALSE(firstLaunch.expandedSections().contains(QStringLiteral("tools")));
}

TEST_F(UIManagerTest, ToggleAllSectionsComparesOnlyTheCount)
{
    // 16 real ids and a foreign one make 17, the same count as all sections, so the toggle takes
    // them for fully expanded and closes everything.
    std::set<QString> seventeenWithAForeignId = sectionsWithout(QStringLiteral("export"));
    seventeenWithAForeignId.insert(QStringLiteral("not-a-section"));
    struct Case {
        const char* name;
        std::set<QString> before;
        std::size_t after;
    };
    const Case cases[] = {
        { "16 expanded", sectionsWithout(QStringLiteral("export")), 17 },
        { "all 17 expanded", UIManager::allSectionIds(), 0 },
        { "17 ids, one foreign", seventeenWithAForeignId, 0 },
        { "none expanded", {}, 17 },
    };
    for (const Case& c : cases) {
        ui.setExpandedSections(c.before);
        ui.toggleAllSections();
        EXPECT_EQ(ui.expandedSections().size(), c.after) << c.name;
    }
    // The cases above compare sizes; this one checks that the opened ids are the real sections.
    ui.setExpandedSections({});
    ui.toggleAllSections();
    EXPECT_EQ(ui.expandedSections(), UIManager::allSectionIds());
}

TEST_F(UIManagerTest, ToggleSectionExpansionFlipsOneSection)
{
    ui.toggleSectionExpansion(QStringLiteral("text"));
    EXPECT_EQ(ui.expandedSections(), std::set<QString> { QStringLiteral("text") });
    ui.toggleSectionExpansion(QStringLiteral("text"));
    EXPECT_TRUE(ui.expandedSections().empty());
}

TEST_F(UIManagerTest, MovingTheFocusEndsARenameAndTheSameFocusDoesNot)
{
    // Starting the rename moves the focus from none to the layers list, and this move must not end
    // the rename it belongs to.
    ui.setRenamingState(RenamingState { RenamableItem::annotation(QUuid::createUuid()) });
    ASSERT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    ui.setFocusedElement(FocusedElement::layersExplorer);
    EXPECT_TRUE(ui.renamingState().has_value());
    ui.setFocusedElement(FocusedElement::boardExplorer);
    EXPECT_FALSE(ui.renamingState().has_value());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
}

TEST_F(UIManagerTest, ARenameFocusesTheExplorerThatShowsItsItem)
{
    ui.setFocusedElement(FocusedElement::boardExplorer);
    ui.setRenamingState(RenamingState { RenamableItem::annotation(QUuid::createUuid()) });
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    ui.setRenamingState(RenamingState { RenamableItem::folder(QStringLiteral("a/b")) });
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    // Ending a rename leaves the focus where the rename had put it.
    ui.setRenamingState(std::nullopt);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
}

TEST_F(UIManagerTest, DrawingTakesTheFocusAndEveryAssignmentEndsARename)
{
    ui.setRenamingState(RenamingState { RenamableItem::folder(QStringLiteral("Work")) });
    // Drawing was already off, yet the assignment still ends the rename; the focus changes when
    // drawing is switched on.
    ui.setIsAnnotating(false);
    EXPECT_FALSE(ui.renamingState().has_value());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);

    ui.setIsAnnotating(true);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
}

TEST_F(UIManagerTest, HoveringAToolbarEndsDrawingOnly)
{
    ui.setFocusedElement(FocusedElement::commandPalette);
    ui.setIsUIHovered(true);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::commandPalette);
    EXPECT_FALSE(ui.isAnnotating());

    ui.setIsAnnotating(true);
    // Set after drawing began, because setIsAnnotating(true) would have ended it. The hover then
    // ends both.
    ui.setRenamingState(RenamingState { RenamableItem::board(QUuid::createUuid()) });
    ui.setIsUIHovered(true);
    EXPECT_FALSE(ui.isAnnotating());
    EXPECT_FALSE(ui.renamingState().has_value());
}

TEST_F(UIManagerTest, TheSameCursorChangesNothingAndAnotherFlipsTheToggleAfterwards)
{
    const QUuid id = QUuid::createUuid();
    ui.setNavigationFocus(boardItem(id, {}, QStringLiteral("Plan")));
    // The first cursor flips the toggle to true, but not before the queued call has run.
    runQueued();
    ASSERT_TRUE(ui.focusToggle());
    ui.setRenamingState(RenamingState { RenamableItem::board(id) });

    // Equal by id, whatever the name.
    ui.setNavigationFocus(boardItem(id, {}, QStringLiteral("Renamed")));
    runQueued();
    EXPECT_TRUE(ui.renamingState().has_value());
    EXPECT_TRUE(ui.focusToggle());

    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Work"), QStringLiteral("Work"), true));
    EXPECT_FALSE(ui.renamingState().has_value());
    EXPECT_TRUE(ui.focusToggle()) << "the flip comes after the new cursor";
    runQueued();
    EXPECT_FALSE(ui.focusToggle());

    // Removing the cursor causes no flip: the toggle stays false.
    ui.setNavigationFocus(std::nullopt);
    runQueued();
    EXPECT_FALSE(ui.navigationFocus().has_value());
    EXPECT_FALSE(ui.focusToggle());
}

TEST_F(UIManagerTest, TheLayersCursorBehavesLikeTheExplorerCursor)
{
    const QUuid layer = QUuid::createUuid();
    ui.setRenamingState(RenamingState { RenamableItem::annotation(layer) });
    ui.setLayersFocus(layer);
    EXPECT_FALSE(ui.renamingState().has_value());
    runQueued();
    // The layers cursor flips the same toggle as the explorer cursor, and setting the same layer
    // again flips nothing.
    EXPECT_TRUE(ui.focusToggle());
    ui.setLayersFocus(layer);
    runQueued();
    EXPECT_TRUE(ui.focusToggle());
}

TEST_F(UIManagerTest, ToggleUI)
{
    struct Case {
        const char* name;
        bool left, right, bottom;
        bool expectedLeft, expectedRight, expectedBottom;
    };
    // When the toolbars come back and all three are collapsed, all three expand; a single expanded
    // one is enough to leave them as they are.
    const Case cases[] = {
        { "bottom expanded", false, false, true, false, false, true },
        { "all collapsed", false, false, false, true, true, true },
    };
    for (const Case& c : cases) {
        // Hidden again for each case, so that toggleUI() takes the showing branch.
        ui.setIsUIVisible(false);
        ui.setIsLeftToolbarExpanded(c.left);
        ui.setIsRightToolbarExpanded(c.right);
        ui.setIsBottomToolbarExpanded(c.bottom);
        ui.setIsAnnotating(true);
        ui.toggleUI();
        EXPECT_TRUE(ui.isUIVisible()) << c.name;
        EXPECT_FALSE(ui.isAnnotating()) << c.name;
        EXPECT_EQ(ui.isLeftToolbarExpanded(), c.expectedLeft) << c.name;
        EXPECT_EQ(ui.isRightToolbarExpanded(), c.expectedRight) << c.name;
        EXPECT_EQ(ui.isBottomToolbarExpanded(), c.expectedBottom) << c.name;
    }
    ui.setFocusedElement(FocusedElement::boardExplorer);
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Work"), QStringLiteral("Work"), false));
    // Hiding also drops the focus and the explorer cursor.
    ui.toggleUI();
    EXPECT_FALSE(ui.isUIVisible());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    EXPECT_FALSE(ui.navigationFocus().has_value());
}

TEST_F(UIManagerTest, EachImportIsClearedThreeSecondsLaterWhateverTheSetHoldsThen)
{
    // Due for clearing at 3 s. The second import, made at 2 s, would be due at 5 s, but the first
    // clearing empties the whole set: at 2.9 s "second" is still there, at 3.0 s it is gone.
    ui.setRecentlyImportedItems({ QStringLiteral("first") });
    clock.advance(2);
    ui.setRecentlyImportedItems({ QStringLiteral("second") });
    clock.advance(0.9);
    ui.clearRecentlyImportedItemsIfDue();
    EXPECT_EQ(ui.recentlyImportedItems(), std::set<QString> { QStringLiteral("second") });
    clock.advance(0.1);
    ui.clearRecentlyImportedItemsIfDue();
    EXPECT_TRUE(ui.recentlyImportedItems().empty()) << "the first clear, 1 s after the second";
}

TEST_F(UIManagerTest, TheEndOfADragEmptiesTheDragStateOnTheNextTurn)
{
    // The count of log lines below needs debug output of this category switched on.
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.UIManager.debug=true"));
    const CategoryLog log("app.lumivo.UIManager");
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    runQueued();
    EXPECT_TRUE(log.lines().isEmpty()) << "an empty drag state logs nothing";

    ui.setGlobalDragState({ QStringLiteral("A"), QStringLiteral("Work") });
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    // Posting the notification just queues the clearing, so both items are still there.
    EXPECT_EQ(ui.globalDragState().size(), 2u);
    runQueued();
    EXPECT_TRUE(ui.globalDragState().empty());
    EXPECT_EQ(log.count(QStringLiteral("Clearing drag state with 2 items")), 1);
}

} // namespace
