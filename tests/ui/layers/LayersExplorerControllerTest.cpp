/*
 * Drives the layers list through clicks, key presses and direct controller calls, then reads the
 * outcome from the store, the ui state and the undo manager they share. Rows run against the
 * stored order: layers added as ABCD appear as D C B A, so row 0 is the last one added, while
 * order() and selected() spell the names from the bottom row up. Some effects arrive in delayed
 * steps, which a test has to run with wait() before it checks them.
 */
#include "LayersTestSupport.h"

#include "commands/CommandTestSupport.h"
#include "platform/Clipboard.h"
#include "support/PollUntil.h"

namespace {

using LayersSelectionTest = LayersTest;

TEST_F(LayersSelectionTest, ShiftClicksAddRangesFromThePreviousShiftClickWithoutClearing)
{
    addLayers(QStringLiteral("ABCDEF")); // rows F E D C B A
    // Starting from a drawing tool makes the switch to the move tool visible at the end.
    store->setCurrentTool(AnnotationType::rectangle, false);
    click(atRow(2).name.front());
    click(atRow(5).name.front(), ModifierFlags(ModifierFlags::shift));
    EXPECT_EQ(selected(), QStringLiteral("ABCD")); // rows 2 to 5
    // Rows 2 to 5 stay selected and rows 0 and 1 join them; a range that replaced the selection
    // could not be undone back to just ABCD plus nothing else.
    click(atRow(0).name.front(), ModifierFlags(ModifierFlags::shift));
    EXPECT_EQ(selected(), QStringLiteral("ABCDEF")); // rows 0 to 5
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_EQ(cursor(), QStringLiteral("F"));
    undoManager.undo(); // one step per click
    EXPECT_EQ(selected(), QStringLiteral("ABCD"));
}

TEST_F(LayersSelectionTest, CommandClicksToggleAndAnchorCommandShiftRanges)
{
    addLayers(QStringLiteral("ABCDE")); // rows E D C B A
    click(QChar('E'), ModifierFlags(ModifierFlags::command));
    // The second command-click on the same row takes it out of the selection again.
    click(QChar('E'), ModifierFlags(ModifierFlags::command));
    EXPECT_EQ(selected(), QString());
    click(QChar('D'), ModifierFlags(ModifierFlags::command));
    click(QChar('B'), ModifierFlags(ModifierFlags::command | ModifierFlags::shift));
    EXPECT_EQ(selected(), QStringLiteral("BCD"));
    // D is in row 1 and B in row 3. The command-shift click filled the rows between them but left
    // the anchor on D.
    EXPECT_EQ(layers->lastCommandClickIndex(), 1);
}

TEST_F(LayersSelectionTest, TheAnchorFollowsTheSelectionAndEmptyingItKeepsTheCommandAnchor)
{
    addLayers(QStringLiteral("ABCD"));
    // C is in row 1, which becomes the command anchor that the last check still finds.
    click(QChar('C'), ModifierFlags(ModifierFlags::command));
    select(QStringLiteral("A"));
    EXPECT_EQ(layers->lastClickIndex(), 3);
    // The anchor's row is not in the new selection: its top-most member becomes the anchor.
    store->setSelectedAnnotations({ layer('B').id, layer('D').id });
    // Of B in row 2 and D in row 0, D is nearer the top.
    EXPECT_EQ(layers->lastClickIndex(), 0);
    store->setSelectedAnnotations({ layer('B').id, layer('C').id, layer('D').id });
    // Row 0 is still selected after C joined, so the anchor stays where it is.
    EXPECT_EQ(layers->lastClickIndex(), 0);
    select(QString());
    EXPECT_EQ(layers->lastClickIndex(), std::nullopt);
    EXPECT_EQ(layers->lastCommandClickIndex(), 1);
}

TEST_F(LayersSelectionTest, ARowInRenameModeIgnoresClicksAndLeavingRenameSelectsTheLayerAlone)
{
    addLayers(QStringLiteral("AB"));
    // A copy is kept because the rename replaces the letter by which layer() finds the row. The
    // later calls need the layer nevertheless.
    const Annotation renamed = layer('A');
    layers->doubleClickRow(renamed);
    EXPECT_TRUE(layers->isRenaming(renamed.id));
    click(QChar('A'));
    EXPECT_EQ(selected(), QString());
    // Three spaces are accepted as a name and stored untrimmed, which is why they show up in
    // order() and selected() below.
    EXPECT_TRUE(layers->renameAnnotation(renamed, QStringLiteral("   ")));
    layers->exitRename(renamed);
    // The layer gets selected in a delayed step after the rename ends, so the steps must run
    // first.
    wait(layers->delayedSteps(), 0);
    EXPECT_EQ(order(), QStringLiteral("   B"));
    EXPECT_EQ(selected(), QStringLiteral("   "));
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
}

TEST_F(LayersSelectionTest, HoverHighlightsTheRowAndLeavingKeepsIt)
{
    addLayers(QStringLiteral("AB"));
    layers->hoverRow(layer('A'), true);
    // Entering B replaces the highlight of A instead of adding to it.
    layers->hoverRow(layer('B'), true);
    // Leaving a row does not clear its highlight; the next row entered takes it over.
    layers->hoverRow(layer('B'), false);
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { layer('B').id });
    EXPECT_EQ(layers->highlightedAnnotations(), QSet<QUuid> { layer('B').id });
}

using LayersKeysTest = LayersTest;

TEST_F(
    LayersKeysTest, TheFirstArrowPutsTheCursorOnTheFirstRowUnhighlightedTheNextMovesAndHighlights)
{
    addLayers(QStringLiteral("ABC"));
    // The cursor and the highlights are cleared so that the first arrow finds no row to start
    // from.
    ui.setLayersFocus(std::nullopt);
    store->setHighlightedAnnotations({});
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down));
    EXPECT_EQ(cursor(), QStringLiteral("C"));
    EXPECT_TRUE(store->highlightedAnnotations().isEmpty());
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down));
    EXPECT_EQ(cursor(), QStringLiteral("B"));
    EXPECT_EQ(store->highlightedAnnotations(), QSet<QUuid> { layer('B').id });
    // The cursor is on B in row 1. The first press reaches C in row 0 and the second passes the
    // top edge to A.
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up));
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up)); // wraps to the last row
    EXPECT_EQ(cursor(), QStringLiteral("A"));
}

TEST_F(LayersKeysTest, AltArrowsMoveTheCursorLayerOneRowAsOneUndoStepEach)
{
    addLayers(QStringLiteral("ABCD")); // rows D C B A
    ui.setLayersFocus(layer('B').id);
    endEvent();
    // Nothing may be left to undo from the setup; otherwise the two undos below could reach past
    // the two moves and the final check would fail.
    ASSERT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up, Qt::AltModifier));
    // The rows were D C B A. B went from row 2 to row 1, giving D B C A, or ACBD from the bottom.
    EXPECT_EQ(order(), QStringLiteral("ACBD"));
    EXPECT_EQ(layers->lastClickIndex(), 1);
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    EXPECT_EQ(cursor(), QStringLiteral("B"));
    undoManager.undo();
    EXPECT_EQ(order(), QStringLiteral("ACBD"));
    undoManager.undo();
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(LayersKeysTest, AltUpOnTheTopRowRecordsNothing)
{
    addLayers(QStringLiteral("ABC"));
    ui.setLayersFocus(layer('C').id);
    endEvent();
    // The key counts as handled although nothing moves: the layer neither wraps to the bottom nor
    // leaves an empty undo step behind.
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(LayersKeysTest, DeletingMovesTheCursorToTheRowThatTookTheDeletedPlaceOrToTheFirstRow)
{
    addLayers(QStringLiteral("ABCD")); // rows D C B A
    ui.setLayersFocus(layer('C').id);
    EXPECT_TRUE(press(KEY_BACKSPACE, Qt::Key_Backspace, Qt::ControlModifier));
    EXPECT_EQ(order(), QStringLiteral("ABD"));
    // Removing C from row 1 leaves D B A, with B now in that row.
    EXPECT_EQ(cursor(), QStringLiteral("B")); // slid into row 1
    ui.setLayersFocus(layer('A').id); // the bottom row
    EXPECT_TRUE(press(KEY_BACKSPACE, Qt::Key_Backspace, Qt::ControlModifier));
    EXPECT_EQ(order(), QStringLiteral("BD"));
    // A was in row 2, which no longer exists, so the cursor goes to row 0 and not to the new last
    // row.
    EXPECT_EQ(cursor(), QStringLiteral("D"));
    EXPECT_EQ(layers->lastClickIndex(), 0);
}

TEST_F(LayersKeysTest, ReturnWithThePenSwitchesToMoveSelectsAndStartsTheRename)
{
    addLayers(QStringLiteral("AB"));
    store->setCurrentTool(AnnotationType::pen, false);
    ui.setLayersFocus(layer('A').id);
    // A single press does all three things: it changes the tool, selects the cursor's layer and
    // opens its name for editing.
    EXPECT_TRUE(press(KEY_ENTER, Qt::Key_Return));
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(selected(), QStringLiteral("A"));
    EXPECT_EQ(ui.renamingState(), RenamingState { RenamableItem::annotation(layer('A').id) });
}

TEST_F(LayersKeysTest, TabHandsTheFocusToTheBoardExplorerOnlyWhenTheLayersAreForward)
{
    addLayers(QStringLiteral("A"));
    left.setContent(LeftToolbarContent::boards);
    ui.setFocusedElement(FocusedElement::layersExplorer);
    // Tab is consumed in both cases, so the return value does not tell whether the focus moved;
    // the focus itself has to be checked.
    EXPECT_TRUE(press(KEY_TAB, Qt::Key_Tab));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    left.setContent(LeftToolbarContent::layers);
    EXPECT_TRUE(press(KEY_TAB, Qt::Key_Tab));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
}

TEST_F(LayersKeysTest, EscapeEndsTheRenameThenClearsTheCursorThenLeavesTheExplorer)
{
    addLayers(QStringLiteral("A"));
    ui.setFocusedElement(FocusedElement::layersExplorer);
    ui.setLayersFocus(layer('A').id);
    // Rename, cursor and focus are all set at once. Each Escape ends one of them, in that order,
    // and leaves the others alone.
    ui.setRenamingState(RenamingState { RenamableItem::annotation(layer('A').id) });
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_EQ(ui.renamingState(), std::nullopt);
    EXPECT_EQ(cursor(), QStringLiteral("A"));
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_EQ(cursor(), QStringLiteral("none"));
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    EXPECT_TRUE(ui.isAnnotating());
}

TEST_F(LayersKeysTest, SpaceSelectsShiftSpaceExtendsAndCapsLockPassesLettersOn)
{
    addLayers(QStringLiteral("ABCD")); // rows D C B A
    ui.setFocusedElement(FocusedElement::layersExplorer);
    ui.setLayersFocus(layer('D').id);
    EXPECT_TRUE(press(KEY_SPACE, Qt::Key_Space));
    EXPECT_TRUE(press(KEY_SPACE, Qt::Key_Space)); // never deselects
    // Only the cursor moves here; the selection still holds D alone. Shift-space then fills rows 0
    // to 2, which are D, C and B.
    ui.setLayersFocus(layer('B').id);
    EXPECT_TRUE(press(KEY_SPACE, Qt::Key_Space, Qt::ShiftModifier));
    wait(layers->delayedSteps(), 0);
    EXPECT_EQ(selected(), QStringLiteral("BCD"));
    constexpr quint32 capsLock = 0x2;
    EXPECT_FALSE(press(KEY_O, Qt::Key_O, Qt::NoModifier, capsLock));
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down, Qt::NoModifier, capsLock));
}

TEST_F(LayersKeysTest, TwoGPressesWithinHalfASecondJumpToTheFirstRow)
{
    addLayers(QStringLiteral("ABC"));
    ui.setLayersFocus(layer('A').id);
    EXPECT_TRUE(press(KEY_G, Qt::Key_G));
    // Moving the clock by hand stays within the half second without a real pause.
    clock.advance(0.3);
    EXPECT_TRUE(press(KEY_G, Qt::Key_G, Qt::ControlModifier)); // counts as G
    EXPECT_EQ(cursor(), QStringLiteral("C"));
    // With shift a single press is enough, and it goes to the last row.
    EXPECT_TRUE(press(KEY_G, Qt::Key_G, Qt::ShiftModifier));
    EXPECT_EQ(cursor(), QStringLiteral("A"));
}

TEST_F(LayersKeysTest, TheTableKeysEqualTheDispatchersAndTheReservedSetLeavesTheAltArrows)
{
    // The two counts fix the size of both sets, so adding or removing a shortcut means adapting
    // them here.
    EXPECT_EQ(layers->keyboardHandlers().size(), 22);
    const QSet<Keybinding>& reserved = LayersExplorerController::reservedKeybindings();
    EXPECT_EQ(reserved.size(), 21);
    // Builds the keybinding from a key event, as opposed to writing it out, so the sets are
    // compared with what an event really yields. Native key codes on X11 and Wayland are the evdev
    // codes plus 8.
    const auto dispatched = [](quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return *Keybinding::fromKeyEvent(
            QKeyEvent(QEvent::KeyPress, key, modifiers, evdev + 8, 0, 0));
    };
    EXPECT_TRUE(reserved.contains(dispatched(KEY_V, Qt::Key_V, Qt::ControlModifier)));
    EXPECT_TRUE(
        reserved.contains(dispatched(KEY_N, Qt::Key_N, Qt::MetaModifier | Qt::AltModifier)));
    EXPECT_TRUE(reserved.contains(dispatched(KEY_G, Qt::Key_G, Qt::NoModifier)));
    EXPECT_TRUE(
        layers->keyboardHandlers().contains(dispatched(KEY_UP, Qt::Key_Up, Qt::AltModifier)));
    // The alt-arrow is in the handler table just checked, yet it is not reserved.
    EXPECT_FALSE(reserved.contains(dispatched(KEY_UP, Qt::Key_Up, Qt::AltModifier)));
}

TEST_F(LayersKeysTest, KeysPassOnWhileTheExplorerHasNoFocus)
{
    addLayers(QStringLiteral("A"));
    ui.setFocusedElement(FocusedElement::boardExplorer);
    // A false result leaves the key to whoever else wants it.
    EXPECT_FALSE(press(KEY_DOWN, Qt::Key_Down));
    ui.setFocusedElement(FocusedElement::layersExplorer);
    // Key monitoring follows the focus: it starts when the explorer receives it and stops when it
    // goes away.
    EXPECT_TRUE(layers->isMonitoringKeys());
    ui.setFocusedElement(FocusedElement::none);
    EXPECT_FALSE(layers->isMonitoringKeys());
}

TEST_F(LayersKeysTest, CutMarksTheCutLayersAndMovesTheCursorToTheRowBelow)
{
    addLayers(QStringLiteral("ABC")); // rows C B A
    ui.setLayersFocus(layer('B').id);
    // The id is saved because the cut removes B from the store, after which layer('B') has nothing
    // to find.
    const QUuid cutId = layer('B').id;
    // The count is read before the key press, since the background work may change it at any
    // moment afterwards.
    const int changeCountBefore = store->clipboard().changeCount();
    EXPECT_TRUE(press(KEY_X, Qt::Key_X, Qt::ControlModifier));
    // The picture reaches the clipboard from the thread pool.
    ASSERT_TRUE(pollUntil([&] { return store->clipboard().changeCount() != changeCountBefore; }));
    EXPECT_EQ(order(), QStringLiteral("AC"));
    // The mark holds the id as text and outlives the layer itself.
    EXPECT_TRUE(ui.globalDragState().contains(uuidString(cutId)));
    EXPECT_EQ(cursor(), QStringLiteral("A"));
    // Pasting with the cursor on A puts the copy directly above A and clears the marks.
    ui.setLayersFocus(layer('A').id);
    EXPECT_TRUE(press(KEY_V, Qt::Key_V, Qt::ControlModifier));
    wait(layers->delayedSteps(), 0);
    ASSERT_EQ(store->annotations().size(), 3u);
    EXPECT_EQ(atRow(2).name, QStringLiteral("A"));
    EXPECT_EQ(atRow(0).name, QStringLiteral("C"));
    // The rows are now C, the copy and A, so the copy is found by its place in row 1.
    EXPECT_EQ(ui.layersFocus(), atRow(1).id); // the pasted copy
    EXPECT_TRUE(ui.globalDragState().empty());
}

} // namespace

namespace {

using LayersRowsTest = LayersTest;

TEST_F(LayersRowsTest, TheSideColumnLeavesOutUnregisteredCommandsButKeepsItsDividers)
{
    for (const char* id : { "toggle_layer_search", "select_all_annotations", "bring_forward",
             "send_backward", "bring_to_front" })
        registry.registerCommand(makeCommand(QString::fromLatin1(id)));
    // Both dividers remain even though some of the column's commands were never registered.
    const std::vector<LayersSideButton> buttons = layers->sideButtons();
    QStringList ids;
    for (const LayersSideButton& button : buttons)
        ids << (button.isDivider() ? QStringLiteral("|") : button.commandId);
    EXPECT_EQ(ids,
        QStringList({ "toggle_layer_search", "select_all_annotations", "|", "bring_forward",
            "send_backward", "|", "bring_to_front" }));
    EXPECT_EQ(buttons.front().symbolName, QStringLiteral("magnifyingglass"));
    EXPECT_EQ(buttons.front().width, 24);
    ui.setFocusedElement(FocusedElement::none);
    // Dividers count as entries: index 2 is the first one, so index 3 is bring_forward. The focus
    // was removed beforehand to show that the action brings it back.
    buttons[3].action();
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
}

TEST_F(LayersRowsTest, ANewCursorScrollsItsRowIntoViewALittleLater)
{
    addLayers(QStringLiteral("AB"));
    std::vector<QUuid> scrolled;
    QObject::connect(layers.get(), &LayersExplorerController::scrollRequested,
        [&scrolled](const QUuid& id, bool) { scrolled.push_back(id); });
    ui.setLayersFocus(layer('A').id);
    wait(layers->delayedSteps(), 0.1);
    EXPECT_TRUE(scrolled.empty());
    // The waits add up to 0.15. The scroll request must therefore come after 0.1 and by 0.15 at
    // the latest.
    wait(layers->delayedSteps(), 0.05);
    EXPECT_EQ(scrolled, std::vector<QUuid> { layer('A').id });
}

TEST_F(LayersRowsTest, HoveringWhileTheDividerIsDraggedChangesNothing)
{
    addLayers(QStringLiteral("AB"));
    // While this flag is set, a pointer crossing the rows must not light them up.
    ui.setIsDividerResizing(true);
    layers->hoverRow(layer('A'), true);
    EXPECT_TRUE(store->highlightedAnnotations().isEmpty());
}

} // namespace
