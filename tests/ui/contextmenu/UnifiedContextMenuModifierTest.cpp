/*
 * Checks the menus as plain entries, without a widget: which menu is chosen, its rows and their
 * order, what is enabled, the keys shown and what a row does to the store. A test draws and
 * selects items, builds entries with menu(), finds a row by label and calls its action.
 * CreateTextTest follows the canvas menu's Text row, whose work is spread over two delayed steps
 * that advance() brings due.
 */
#include "ui/contextmenu/ContextMenuTestSupport.h"

#include "models/ShortcutText.h"
#include "store/ClipboardOperations.h"
#include "store/InteractionState.h"

#include <QMimeData>

namespace {

// A row without a key gives an empty string, which the key table below expects for the colours.
QString shownKey(const ContextMenuEntry& entry)
{
    return shortcutText(entry.key.modifiers, entry.key.key);
}

// Only the type differs from what makeRectangle gives, which is enough for the menu to treat the
// item as text.
Annotation makeText(double x, double y)
{
    Annotation text = makeRectangle(x, y, 40, 20);
    text.type = AnnotationType::text;
    return text;
}

class UnifiedContextMenuModifierTest : public ContextMenuFixture { };

// ---- Choosing the menu ----

TEST_F(
    UnifiedContextMenuModifierTest, AnItemUnderThePointerGetsItsOwnMenuEvenInsideALargerSelection)
{
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(50, 0));
    select({ a, b });
    const Entries entries = menu(a);
    // The item is already selected, so the rows that offer to select it are missing and Copy comes
    // first.
    EXPECT_EQ(labelsOf(entries).first(), "Copy");
    EXPECT_EQ(findEntry(entries, "2 items selected"), nullptr);
}

TEST_F(UnifiedContextMenuModifierTest, OneSelectedItemGetsTheSelectionMenuWithoutArrangeOrAlignRows)
{
    const Annotation a = draw(makeRectangle(0, 0));
    select({ a });
    const Entries entries = menu();
    EXPECT_EQ(entries.front().kind, Kind::caption);
    EXPECT_EQ(entries.front().label, "1 item selected");
    EXPECT_EQ(findEntry(entries, "Arrange"), nullptr);
    const ContextMenuEntry* align = findEntry(entries, "Align & Transform");
    ASSERT_NE(align, nullptr);
    // Aligning needs a second item, so its two rows and their separator are gone and the submenu
    // starts with centering.
    EXPECT_EQ(labelsOf(align->children).first(), "Center Horizontally");
}

TEST_F(UnifiedContextMenuModifierTest, TwoSelectedItemsGetArrangeAndTheAlignRowsBeforeASeparator)
{
    const Annotation a = draw(makeRectangle(0, 0));
    const Annotation b = draw(makeRectangle(50, 0));
    select({ a, b });
    const Entries entries = menu();
    EXPECT_EQ(entries.front().label, "2 items selected");
    EXPECT_NE(findEntry(entries, "Arrange"), nullptr);
    // The first four rows: the two align rows, their separator, then the row that comes first when
    // one item is selected.
    EXPECT_EQ(labelsOf(findEntry(entries, "Align & Transform")->children).mid(0, 4),
        QStringList({ "Align Horizontally", "Align Vertically", "-", "Center Horizontally" }));
}

TEST_F(UnifiedContextMenuModifierTest, NothingSelectedAndNothingUnderThePointerGetsTheCanvasMenu)
{
    // An item on the board does not change the choice as long as it is neither selected nor passed
    // as hovered.
    draw(makeRectangle(0, 0));
    EXPECT_EQ(labelsOf(menu()),
        QStringList({ "Paste", "Select All", "-", "Create", "Canvas", "Colors", "-",
            "Clear All Annotations", "Export to PNG...", "Import Image..." }));
}

// ---- The annotation menu ----

TEST_F(UnifiedContextMenuModifierTest, AnUnselectedItemOffersToSelectItAndEnablesEveryCommand)
{
    const Annotation hovered = draw(makeRectangle(0, 0));
    const Annotation a = draw(makeRectangle(50, 0));
    const Annotation b = draw(makeRectangle(100, 0));
    select({ a, b });
    const Entries entries = menu(hovered);
    EXPECT_EQ(labelsOf(entries).mid(0, 4),
        QStringList({ "Select This Item", "Add to Selection", "-", "Copy" }));
    // The item is not selected, yet its commands are enabled, because choosing one selects the
    // item first. Arrange is included: there are two other items to move it past.
    for (const ContextMenuEntry* item : commandItems(entries))
        EXPECT_TRUE(item->isEnabled) << item->label.toStdString();
}

TEST_F(UnifiedContextMenuModifierTest, CopyOnAnUnselectedItemSelectsItAloneAndCopiesItInOneUndoStep)
{
    const Annotation hovered = draw(makeRectangle(0, 0));
    const Annotation a = draw(makeRectangle(50, 0));
    const Annotation b = draw(makeRectangle(100, 0));
    select({ a, b });
    // The entries are a temporary that lives to the end of this statement, long enough for the
    // action to run.
    findEntry(menu(hovered), "Copy")->action();
    endEvent();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { hovered.id });
    // What the command saw when it ran: the selection had already changed from the two others to
    // the hovered item.
    EXPECT_EQ(seen["copy_selected_annotations"], QSet<QUuid> { hovered.id });
    ASSERT_EQ(store->copiedAnnotations().size(), 1u);
    EXPECT_EQ(store->copiedAnnotations().front().id, hovered.id);
    // Clearing and selecting were one step with the command.
    store->undo();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { a.id, b.id }));
}

TEST_F(UnifiedContextMenuModifierTest, AddToSelectionKeepsTheOthersSelected)
{
    const Annotation hovered = draw(makeRectangle(0, 0));
    const Annotation a = draw(makeRectangle(50, 0));
    const Annotation b = draw(makeRectangle(100, 0));
    select({ a, b });
    findEntry(menu(hovered), "Add to Selection")->action();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { hovered.id, a.id, b.id }));
    // This row only changes the selection and runs no registered command.
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(UnifiedContextMenuModifierTest, TheBoardsOnlyItemSelectedDisablesArrangeAlone)
{
    const Annotation only = draw(makeRectangle(0, 0));
    select({ only });
    const Entries entries = menu(only);
    // A reference into entries, which therefore has to be a named variable that outlives it.
    const Entries& arrange = findEntry(entries, "Arrange")->children;
    for (const ContextMenuEntry& item : arrange)
        EXPECT_FALSE(item.isEnabled) << item.label.toStdString();
    int enabled = 0;
    for (const ContextMenuEntry* item : commandItems(entries)) {
        // Looks the row up by label inside the submenu, so a row is expected to be enabled exactly
        // when it is not under Arrange.
        const bool inArrange = findEntry(arrange, item->label) != nullptr;
        EXPECT_EQ(item->isEnabled, !inArrange) << item->label.toStdString();
        enabled += item->isEnabled;
    }
    // The total of 23 makes sure that no group is missing, which the loop alone would not notice.
    EXPECT_EQ(enabled, 4 + 7 + 2 + 2 + 8); // edit, transform, view, colour picking, colours
}

TEST_F(UnifiedContextMenuModifierTest, ATextItemHasTheTextSubmenuBetweenViewAndColor)
{
    const Annotation text = draw(makeText(0, 0));
    const Annotation rectangle = draw(makeRectangle(100, 0));
    // mid(8) skips the selection and edit rows with their separators, so both lists start at
    // Arrange. The text item differs by one submenu and one separator.
    EXPECT_EQ(labelsOf(menu(text)).mid(8),
        QStringList({ "Arrange", "Align & Transform", "View", "-", "Text", "-", "Color" }));
    EXPECT_EQ(labelsOf(menu(rectangle)).mid(8),
        QStringList({ "Arrange", "Align & Transform", "View", "-", "Color" }));
}

TEST_F(UnifiedContextMenuModifierTest, TheTextSubmenuWithoutSelectedTextEnablesOnlySwitchFont)
{
    draw(makeRectangle(0, 0));
    // The submenu is built directly, without a hovered item and with nothing selected.
    const ContextMenuEntry text = modifier().textOptionsMenu(nullptr, false);
    const std::vector<const ContextMenuEntry*> items = commandItems(text.children);
    // The registry holds nine commands in the text group. Switch Font, whose command is not
    // registered, is the tenth.
    ASSERT_EQ(items.size(), 10u);
    for (const ContextMenuEntry* item : items)
        EXPECT_EQ(item->isEnabled, item->label == "Switch Font...") << item->label.toStdString();
}

TEST_F(UnifiedContextMenuModifierTest, AnUnregisteredCommandWithSelectFirstOnlyChangesTheSelection)
{
    const Annotation text = draw(makeText(0, 0));
    const Annotation other = draw(makeRectangle(100, 0));
    select({ other });
    // Taken after selecting and before the action, so any change to an item itself would show in
    // the comparison.
    const std::vector<Annotation> before = store->annotations();
    const Entries entries = menu(text);
    const ContextMenuEntry* switchFont = findEntry(entries, "Switch Font...");
    ASSERT_NE(switchFont, nullptr);
    EXPECT_TRUE(switchFont->isEnabled);
    // The selection is changed first. The command is then not found in the registry, and nothing
    // more happens.
    switchFont->action();
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { text.id });
    EXPECT_EQ(store->annotations(), before);
    EXPECT_EQ(totalRuns(), 0);
}

// ---- Shown keys ----

TEST_F(UnifiedContextMenuModifierTest, ShownKeysAreFixedByTheMenu)
{
    const Annotation text = draw(makeText(0, 0));
    // The order matters, since each menu is built from the selection of the moment: the canvas
    // menu needs an empty one, and the selection menu is built only after select().
    const Entries canvas = menu();
    const Entries annotation = menu(text);
    select({ text });
    const Entries selection = menu();
    const struct {
        // A reference to one of the three menus above, so these have to stay alive through the
        // loop. Inside this struct the name hides the fixture's menu().
        const Entries& menu;
        const char* label;
        QString key;
    } cases[] = {
        { annotation, "Copy", "Ctrl+C" },
        { annotation, "Cut", "Ctrl+X" },
        { annotation, "Delete", "⌫" },
        { annotation, "Duplicate", "Ctrl+D" },
        { annotation, "Bold", "Ctrl+B" },
        { annotation, "Italic", "Ctrl+I" },
        { annotation, "Underline", "Ctrl+U" },
        { annotation, "Red", "" },
        { selection, "Paste Here", "Ctrl+V" },
        { selection, "Center Horizontally", "" },
        { canvas, "Paste", "Ctrl+V" },
        { canvas, "Select All", "Ctrl+A" },
        { canvas, "Text", "T" },
        { canvas, "Rectangle", "R" },
        { canvas, "Circle", "O" },
        { canvas, "Line", "L" },
        { canvas, "Arrow", "Shift+L" },
        { canvas, "Pen", "P" },
        { canvas, "Clear All Annotations", "" },
        { canvas, "Export to PNG...", "" },
        { canvas, "Import Image...", "" },
        { canvas, "Color Selector...", "" },
        { canvas, "White", "" },
    };
    for (const auto& c : cases) {
        const ContextMenuEntry* entry = findEntry(c.menu, QString::fromLatin1(c.label));
        ASSERT_NE(entry, nullptr) << c.label;
        EXPECT_EQ(shownKey(*entry), c.key) << c.label;
        // Delete is the one row in the table with a tint. Clear All Annotations has none.
        EXPECT_EQ(entry->tint.has_value(), QLatin1String(c.label) == "Delete") << c.label;
    }
    EXPECT_EQ(findEntry(annotation, "Delete")->tint->red(), 255);
}

TEST_F(UnifiedContextMenuModifierTest, ARebindingDoesNotChangeTheShownKey)
{
    // The registry now has another key for the command, but the row still shows the key written
    // into the menu.
    registry.updateCommandKeybinding("paste", Keybinding(QStringLiteral("P"), {}));
    EXPECT_EQ(shownKey(*findEntry(menu(), "Paste")), "Ctrl+V");
}

// ---- Pasting ----

TEST_F(UnifiedContextMenuModifierTest, PasteIsEnabledByInternalCopiesOrAnythingOnTheClipboard)
{
    const Annotation item = draw(makeRectangle(0, 0));
    // Reads both paste rows, Paste with nothing selected and Paste Here with the item selected,
    // checks that they agree and returns their common state. It leaves the item selected.
    const auto pasteStates = [this, &item] {
        store->clearSelection();
        const bool canvas = findEntry(menu(), "Paste")->isEnabled;
        select({ item });
        const bool selection = findEntry(menu(), "Paste Here")->isEnabled;
        EXPECT_EQ(canvas, selection);
        return canvas;
    };
    EXPECT_FALSE(pasteStates()) << "nothing to paste: shown disabled";

    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_TRUE(pasteStates()) << "text on the clipboard";

    QGuiApplication::clipboard()->clear();
    select({ item });
    store->clipboardOperations().copySelectedAnnotations();
    // Copying gives the store its own copies. With the clipboard emptied afterwards, only those
    // can enable the rows.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(pasteStates()) << "internal copies only";
}

// ---- The canvas menu ----

TEST_F(UnifiedContextMenuModifierTest,
    TheColorsSubmenuHoldsTheSelectorAndEightColoursThatSelectNothing)
{
    const Entries entries = menu();
    // Refers into entries, so the menu is kept in a variable for the whole test.
    const Entries& colors = findEntry(entries, "Colors")->children;
    EXPECT_EQ(labelsOf(colors),
        QStringList({ "Color Selector...", "-", "Red", "Green", "Blue", "Yellow", "Orange",
            "Purple", "Black", "White" }));
    for (const ContextMenuEntry* item : commandItems(colors))
        EXPECT_TRUE(item->isEnabled) << item->label.toStdString();
    findEntry(colors, "Blue")->action();
    // Checked before the recorded selection: seen[] also gives an empty set for a command that
    // never ran.
    EXPECT_EQ(runs("change_color_blue"), 1);
    EXPECT_TRUE(seen["change_color_blue"].isEmpty());
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
}

// Chooses "Text" and returns the created text, if any, after each due time.
class CreateTextTest : public UnifiedContextMenuModifierTest {
protected:
    // Needs an empty selection, because only then does menu() give the canvas menu with its Create
    // submenu.
    void chooseText() { findEntry(menu(), "Text")->action(); }
    // Moving the clock runs nothing by itself. The steps that have become due run in the second
    // call.
    void advance(double seconds)
    {
        clock.advance(seconds);
        steps.runDueSteps();
    }
    // The first text in the store's order, which is enough because these tests make at most one.
    std::optional<Annotation> createdText() const
    {
        for (const Annotation& item : store->annotations()) {
            if (item.type == AnnotationType::text)
                return item;
        }
        return std::nullopt;
    }
};

TEST_F(CreateTextTest, BeforeAnyPointerMoveTheTextIsMadeAtTheOrigin)
{
    chooseText();
    // The first delay makes the text and the second starts editing it.
    advance(0.05);
    advance(0.05);
    const std::optional<Annotation> text = createdText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->points.front().x(), 0);
    // The text starts at the pointer's x and is centred on its y, so the height is checked through
    // the middle of its bounds.
    EXPECT_DOUBLE_EQ(text->bounds.center().y(), 0);
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text->id);
}

TEST_F(CreateTextTest, TheTextIsMadeAfterOneDelayAndEditedAfterTwo)
{
    store->interaction().recordCursorPosition(QPointF(300, 200));
    chooseText();
    // The tool changes at once, before any delay has passed.
    EXPECT_EQ(runs("change_tool_text"), 1);
    // One millisecond short of the delay: nothing is made yet. The next 0.001 completes 0.05, and
    // a step that is exactly due runs.
    advance(0.049);
    EXPECT_FALSE(createdText());
    advance(0.001);
    const std::optional<Annotation> text = createdText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->points.front().x(), 300);
    EXPECT_DOUBLE_EQ(text->bounds.center().y(), 200);
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    advance(0.05);
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text->id);
}

TEST_F(CreateTextTest, WithoutTheTextToolCommandTheToolStaysAndTheTextIsStillMade)
{
    registry.unregisterCommand("change_tool_text");
    // A tool other than text, so that a change of tool would be seen.
    store->setCurrentTool(AnnotationType::pen, false);
    chooseText();
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    advance(0.05);
    advance(0.05);
    const std::optional<Annotation> text = createdText();
    ASSERT_TRUE(text);
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), text->id);
}

TEST_F(CreateTextTest, ATextUndoneBeforeItsEditIsNotEdited)
{
    chooseText();
    advance(0.05);
    ASSERT_TRUE(createdText());
    // Closes the event in which the text was made, so that undo() takes the text away again.
    endEvent();
    store->undo();
    ASSERT_FALSE(createdText());
    advance(0.05);
    EXPECT_FALSE(store->currentlyEditingTextAnnotation());
    // The second step did run: it found its text gone, edited nothing and left no step waiting.
    EXPECT_FALSE(steps.hasPendingSteps());
}

} // namespace
