/*
 * Checks the context menu of a layer's row: which entries it holds for selected and unselected
 * layers and for several annotation kinds, and what running an entry does to selection, tool,
 * focus and rename state. Each test adds layers through the shared fixture, asks the controller
 * for layerRowMenu() and looks entries up by label in the returned tree. Actions are called
 * directly on the entries, so no menu widget is involved.
 */
#include "LayersTestSupport.h"

namespace {

using LayersMenuTest = LayersTest;

// Searches depth first, each entry before its children, so the first match in menu order wins. The
// result points into the caller's vector, which must outlive it; a label found nowhere gives null.
const ContextMenuEntry* find(const std::vector<ContextMenuEntry>& entries, const QString& label)
{
    for (const ContextMenuEntry& entry : entries) {
        if (entry.label == label)
            return &entry;
        if (const ContextMenuEntry* inner = find(entry.children, label))
            return inner;
    }
    return nullptr;
}

// An empty list counts as enabled, which ends the recursion at entries without children.
bool allEnabled(const std::vector<ContextMenuEntry>& entries)
{
    return std::all_of(entries.cbegin(), entries.cend(), [](const ContextMenuEntry& entry) {
        return entry.isEnabled && allEnabled(entry.children);
    });
}

TEST_F(LayersMenuTest, AnUnselectedRowOffersSelectAndEveryEntryEnabledAndRecoloursOnlyItsLayer)
{
    addLayers(QStringLiteral("AB"));
    select(QStringLiteral("A"));
    const std::vector<ContextMenuEntry> menu = layers->layerRowMenu(layer('B'));
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().label, QStringLiteral("Select"));
    EXPECT_TRUE(allEnabled(menu));
    const ContextMenuEntry* red = find(menu, QStringLiteral("Red"));
    ASSERT_TRUE(red);
    // The fixture starts with the explorer focused, so focus is taken away here; otherwise the
    // focus check below would pass even if the action did nothing about it.
    ui.setFocusedElement(FocusedElement::none);
    red->action();
    endEvent();
    EXPECT_EQ(selected(), QStringLiteral("B"));
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);
    EXPECT_EQ(cursor(), QStringLiteral("B"));
    EXPECT_EQ(layer('B').borderStyle, ColorStyle(StandardColors::red));
    EXPECT_NE(layer('A').borderStyle, ColorStyle(StandardColors::red));
}

TEST_F(LayersMenuTest, TheKindDecidesTheTextAndShapeSubmenusAndDeleteComesLastInRed)
{
    struct Case {
        AnnotationType type;
        bool hasText;
        bool hasShape;
    };
    const Case cases[] = {
        { AnnotationType::text, true, false },
        { AnnotationType::rectangle, false, true },
        { AnnotationType::snip, false, true },
        { AnnotationType::pen, false, false },
        { AnnotationType::circle, false, false },
    };
    for (const Case& c : cases) {
        store->clearSelection();
        // Each case starts from an empty board, since layer('X') returns the first X it meets and
        // would find the one of the case before.
        while (!store->annotations().empty())
            store->removeAnnotation(0);
        addLayers(QStringLiteral("X"), c.type);
        select(QStringLiteral("X"));
        const std::vector<ContextMenuEntry> menu = layers->layerRowMenu(layer('X'));
        EXPECT_NE(menu.front().label, QStringLiteral("Select"));
        EXPECT_EQ(find(menu, QStringLiteral("Text")) != nullptr, c.hasText)
            << rawValue(c.type).toStdString();
        EXPECT_EQ(find(menu, QStringLiteral("Shape")) != nullptr, c.hasShape)
            << rawValue(c.type).toStdString();
        const ContextMenuEntry& last = menu.back();
        EXPECT_EQ(last.label, QStringLiteral("Delete"));
        EXPECT_EQ(last.tint, QColor(255, 59, 48));
        EXPECT_EQ(last.key,
            (MenuKeyEquivalent { QStringLiteral("⌫"), ModifierFlags(ModifierFlags::command) }));
    }
}

TEST_F(LayersMenuTest, RenameEndsARenameInProgressAndStartsThisOneWithoutSelecting)
{
    addLayers(QStringLiteral("AB"));
    // A's rename is already running when B's menu is asked for. There is one renaming state, so
    // finding B's id in it afterwards means A's rename is over.
    ui.setRenamingState(RenamingState { RenamableItem::annotation(layer('A').id) });
    const std::vector<ContextMenuEntry> menu = layers->layerRowMenu(layer('B'));
    find(menu, QStringLiteral("Rename"))->action();
    EXPECT_EQ(ui.renamingState(), RenamingState { RenamableItem::annotation(layer('B').id) });
    EXPECT_EQ(selected(), QString());
}

} // namespace
