/*
 * Runs the commands that open and close pages of the command palette against a
 * CommandPaletteManager and the UIManager beneath it. One table pairs each plain toggle with its
 * id and page, and one loop takes every row through opening, closing, switching from another page
 * and a null palette. The rows share a single palette, so each has to leave it hidden for the
 * next. The corner radius command has its own fixture, because it can also replace the store's
 * selection while it toggles its page.
 */
#include "commands/Commands_PaletteToggles.h"

#include "platform/ManualClock.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PaletteTogglesTest : public AnnotationManagerTest {
protected:
    // Members are built in declaration order and each of the next two is constructed from the one
    // before it, so the order must stay.
    ManualClock clock;
    UIManager uiManager { clock };
    CommandPaletteManager palette { uiManager };
};

TEST_F(PaletteTogglesTest, EachToggleShowsItsPageAndHidesItAgain)
{
    const struct {
        const char* id;
        CommandPaletteContent page;
        // A factory rather than a finished command, so that one row can build a command over the
        // fixture's palette and another over a null one.
        std::function<std::unique_ptr<ToggleViewCommand>(CommandPalettePages*)> make;
    } cases[] = {
        { "toggle_board_search", CommandPaletteContent::boardSelection,
            [](CommandPalettePages* p) { return std::make_unique<ToggleBoardSearchCommand>(p); } },
        { "toggle_command_palette", CommandPaletteContent::commands,
            [](CommandPalettePages* p) {
                return std::make_unique<ToggleCommandPaletteCommand>(p);
            } },
        { "toggle_layer_search", CommandPaletteContent::layerSearch,
            [](CommandPalettePages* p) { return std::make_unique<ToggleLayerSearchCommand>(p); } },
        { "toggle_font_family", CommandPaletteContent::fontFamily,
            [](CommandPalettePages* p) { return std::make_unique<ToggleFontFamilyCommand>(p); } },
        { "toggle_combos", CommandPaletteContent::combos,
            [](CommandPalettePages* p) { return std::make_unique<ToggleCombosCommand>(p); } },
        { "toggle_settings", CommandPaletteContent::settings,
            [](CommandPalettePages* p) { return std::make_unique<ToggleSettingsCommand>(p); } },
        { "check_for_updates", CommandPaletteContent::updates,
            [](CommandPalettePages* p) { return std::make_unique<CheckForUpdatesCommand>(p); } },
        { "toggle_keyboard_shortcuts", CommandPaletteContent::keyboardShortcuts,
            [](CommandPalettePages* p) {
                return std::make_unique<ToggleKeyboardShortcutsCommand>(p);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<ToggleViewCommand> toggle = c.make(&palette);
        EXPECT_EQ(toggle->id(), QString::fromLatin1(c.id));
        EXPECT_EQ(toggle->content(), c.page);
        EXPECT_FALSE(toggle->keybinding().isEmpty());

        // The same object runs twice in a row, so its effect has to depend on the page shown at
        // that moment: the first run opens the page and takes the focus, the second closes it and
        // gives the focus up.
        toggle->execute();
        EXPECT_EQ(palette.content(), c.page);
        EXPECT_EQ(uiManager.focusedElement(), FocusedElement::commandPalette);
        toggle->execute();
        EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
        EXPECT_EQ(uiManager.focusedElement(), FocusedElement::none);

        // From another page it switches rather than hides.
        palette.show(CommandPaletteContent::ai);
        toggle->execute();
        EXPECT_EQ(palette.content(), c.page);
        // The switch leaves this row's page open. Without the hide, the next row would start from
        // a foreign page instead of a hidden palette.
        palette.hide();

        // Without a palette there is nothing to toggle.
        c.make(nullptr)->execute();
    }
}

class CornerRadiusToggleTest : public PaletteTogglesTest {
protected:
    CornerRadiusToggleTest()
    {
        circle = draw(makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 20, 20 } }));
        rectangle = draw(makeRectangle(30, 0));
        snip = draw(makeAnnotation(AnnotationType::snip, { { 60, 0 }, { 80, 20 } }));
        pen = draw(makeAnnotation(AnnotationType::pen, { { 90, 0 }, { 95, 5 } }));
    }

    Annotation circle;
    Annotation rectangle;
    Annotation snip;
    Annotation pen;
    // The store is dereferenced in this initialiser, so the base class has to create it in its
    // constructor and not in SetUp, which runs later.
    ToggleCornerRadiusEditorCommand toggle { &palette, *store };
};

TEST_F(CornerRadiusToggleTest, WithoutARoundableSelectionSelectsEveryRectangleAndSnip)
{
    // A circle can't be rounded, so the selection is replaced and not extended: the circle's id is
    // missing from the expected set.
    store->setSelectedAnnotations({ circle.id });
    toggle.execute();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { rectangle.id, snip.id }));
    EXPECT_EQ(palette.content(), CommandPaletteContent::cornerRadius);

    // Also when the toggle then closes the page.
    store->setSelectedAnnotations({ pen.id });
    // The page is still open from the first run, so this run closes it.
    toggle.execute();
    EXPECT_EQ(store->selectedAnnotations(), (QSet<QUuid> { rectangle.id, snip.id }));
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
}

TEST_F(CornerRadiusToggleTest, ASelectedRectangleOrSnipKeepsTheSelection)
{
    // Each set mixes one item that can be rounded with one that can't. A single suitable item is
    // enough to keep the whole set, the unsuitable one included.
    for (const QSet<QUuid>& selection :
        { QSet<QUuid> { circle.id, rectangle.id }, QSet<QUuid> { snip.id, pen.id } }) {
        store->setSelectedAnnotations(selection);
        toggle.execute();
        EXPECT_EQ(store->selectedAnnotations(), selection);
        // Closes the page so that the second selection is also tried on an opening run.
        palette.hide();
    }
}

} // namespace
