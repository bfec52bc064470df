/*
 * Checks the function that decides what a key press does in the palette. It is given the open
 * page, the key and a state, and its answer is compared as a whole value, so no palette has to be
 * running. The parameterised table holds most cases, built from a few shared states and the small
 * helpers below; a separate test covers modifier flags that must make no difference.
 */
#include "ui/palette/PaletteKeys.h"

#include <gtest/gtest.h>

namespace {

using Page = CommandPaletteContent;
using Effect = PaletteKeyEffect;

// The names are easy to confuse: ctrl is the command flag, which the case labels call Ctrl, while
// control is the flag they call Super+Alt. N with control moves down, but N with ctrl is let
// through.
constexpr quint64 ctrl = ModifierFlags::command;
constexpr quint64 control = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;

// Keys go by names such as "DownArrow"; "Delete" is the one the labels call Backspace.
Keybinding press(const char* key, quint64 modifiers = 0)
{
    return Keybinding(QString::fromUtf8(key), ModifierFlags(modifiers));
}

// Rows count from 0, and -1 stands for no row. The last field is what separates a swallowed key
// with no effect from one let through: Ctrl+Z with no colour edit in progress expects
// swallow(Effect::none).
PaletteKeyDecision swallow(Effect effect, int row = -1)
{
    return { effect, row, false, true };
}
// The default decision. Backspace in an empty field on settings fits neither helper, because it
// expects the third field set and the last one clear, so that case spells its decision out.
PaletteKeyDecision letThrough()
{
    return {};
}

struct KeyCase {
    // Printed on failure, as the generated test name holds only an index.
    const char* what;
    Page page;
    Keybinding key;
    PaletteKeyState state;
    PaletteKeyDecision expected;
};

// Four results on every search page and an empty, focused field unless a case says otherwise.
PaletteKeyState fourRows()
{
    PaletteKeyState state;
    state.boardCount = state.fontCount = state.layerCount = 4;
    state.searchFieldFocused = true;
    return state;
}

// Works on its own copy, so a shared state passed in stays unchanged. The change is a plain
// function pointer, which means the lambdas given to it cannot capture anything.
PaletteKeyState with(PaletteKeyState state, void (*change)(PaletteKeyState&))
{
    change(state);
    return state;
}

class PaletteKeysTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PaletteKeysTest, DecidesWhatTheKeyDoes)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(paletteKeyDecision(c.page, c.key, c.state), c.expected) << c.what;
}

const PaletteKeyState rows = fourRows();
// Backspace on settings depends on this flag: with rows the key is let through as ordinary
// editing.
const PaletteKeyState emptyField
    = with(fourRows(), [](PaletteKeyState& s) { s.searchTextEmpty = true; });
// Must stay above focusedStop, which copies it: constants in one source file are initialised from
// top to bottom.
const PaletteKeyState colorEdit
    = with(fourRows(), [](PaletteKeyState& s) { s.colorEditInProgress = true; });
// Still has the colour edit in progress. Only the focused stop differs, and that decides whether
// Backspace removes a stop or is let through.
const PaletteKeyState focusedStop
    = with(colorEdit, [](PaletteKeyState& s) { s.gradientStopFocused = true; });
// Here Escape is let through instead of closing the palette as it does on the same page with rows.
const PaletteKeyState cornerTyped
    = with(fourRows(), [](PaletteKeyState& s) { s.pageFieldHasUncommittedChange = true; });

// Ctrl with a digit picks a row on the board, font and layer pages: 1 is row 0, and 0 is row 9.
// The row has to exist, so Ctrl+5 on four rows is let through and the Ctrl+0 case raises the board
// count to 10. An added Shift stops the match. Ctrl+Z depends on the page too: the colour page
// swallows it even with nothing to undo.
INSTANTIATE_TEST_SUITE_P(Table, PaletteKeysTest,
    ::testing::Values(KeyCase { "Down moves down", Page::commands, press("DownArrow"), rows,
                          swallow(Effect::moveDown) },
        KeyCase { "Shift+Down as Down", Page::commands, press("DownArrow", shift), rows,
            swallow(Effect::moveDown) },
        KeyCase { "Super+Alt+N", Page::boardSelection, press("N", control), rows,
            swallow(Effect::moveDown) },
        KeyCase { "Super+Alt+J", Page::boardSelection, press("J", control), rows,
            swallow(Effect::moveDown) },
        KeyCase {
            "Super+Alt+P", Page::fontFamily, press("P", control), rows, swallow(Effect::moveUp) },
        KeyCase {
            "Super+Alt+K", Page::layerSearch, press("K", control), rows, swallow(Effect::moveUp) },
        KeyCase {
            "Ctrl+N is not Super+Alt+N", Page::commands, press("N", ctrl), rows, letThrough() },
        KeyCase { "Up on settings is kept", Page::settings, press("UpArrow"), rows,
            swallow(Effect::moveUp) },
        KeyCase { "Ctrl+1 opens board row 0", Page::boardSelection, press("1", ctrl), rows,
            swallow(Effect::openBoard, 0) },
        KeyCase { "Ctrl+0 opens board row 9", Page::boardSelection, press("0", ctrl),
            with(fourRows(), [](PaletteKeyState& s) { s.boardCount = 10; }),
            swallow(Effect::openBoard, 9) },
        KeyCase {
            "Ctrl+5 on four rows", Page::boardSelection, press("5", ctrl), rows, letThrough() },
        KeyCase {
            "Ctrl+Shift+1", Page::boardSelection, press("1", ctrl | shift), rows, letThrough() },
        KeyCase { "Ctrl+2 commits a font", Page::fontFamily, press("2", ctrl), rows,
            swallow(Effect::commitFontFamily, 1) },
        KeyCase { "Ctrl+4 picks a layer", Page::layerSearch, press("4", ctrl), rows,
            swallow(Effect::selectLayer, 3) },
        KeyCase { "Ctrl+1 on commands", Page::commands, press("1", ctrl), rows, letThrough() },
        KeyCase { "Return on a search page", Page::layerSearch, press("Return"), rows,
            swallow(Effect::executeSelected) },
        KeyCase { "Return on the AI page", Page::ai, press("Return"), rows,
            swallow(Effect::executeAIPrompt) },
        KeyCase { "Return on settings", Page::settings, press("Return"), rows, letThrough() },
        KeyCase { "Escape closes", Page::fontFamily, press("Escape", shift), rows,
            swallow(Effect::close) },
        KeyCase { "Ctrl+Z on the corner page", Page::cornerRadius, press("Z", ctrl), rows,
            swallow(Effect::unfinalizeCornerRadiusChange) },
        KeyCase { "Escape on the corner page", Page::cornerRadius, press("Escape"), rows,
            swallow(Effect::close) },
        KeyCase { "Escape on a corner being typed", Page::cornerRadius, press("Escape"),
            cornerTyped, letThrough() },
        KeyCase { "Ctrl+Shift+Z on the corner page", Page::cornerRadius, press("Z", ctrl | shift),
            rows, letThrough() },
        KeyCase {
            "Down on the corner page", Page::cornerRadius, press("DownArrow"), rows, letThrough() },
        KeyCase { "Ctrl+Z undoes a colour edit", Page::colorSelector, press("Z", ctrl), colorEdit,
            swallow(Effect::undoColorEdit) },
        KeyCase { "Ctrl+Z without an edit", Page::colorSelector, press("Z", ctrl), rows,
            swallow(Effect::none) },
        KeyCase { "Ctrl+Shift+Z redoes", Page::colorSelector, press("Z", ctrl | shift), colorEdit,
            swallow(Effect::redoColorEdit) },
        KeyCase { "Ctrl+Alt+Shift+Z redoes", Page::colorSelector,
            press("Z", ctrl | shift | ModifierFlags::option), colorEdit,
            swallow(Effect::redoColorEdit) },
        KeyCase { "Backspace removes the focused stop", Page::colorSelector, press("Delete"),
            focusedStop, swallow(Effect::removeFocusedGradientStop) },
        KeyCase { "Backspace without a focused stop", Page::colorSelector, press("Delete"),
            colorEdit, letThrough() },
        KeyCase { "Backspace in an empty field on settings", Page::settings, press("Delete"),
            emptyField, PaletteKeyDecision { Effect::none, -1, true, false } },
        KeyCase { "Backspace in an empty field on the board page", Page::boardSelection,
            press("Delete"), emptyField, letThrough() },
        KeyCase { "Backspace with text", Page::settings, press("Delete"), rows, letThrough() },
        KeyCase { "A letter", Page::commands, press("A"), rows, letThrough() },
        KeyCase { "Anything while hidden", Page::hidden, press("Escape"), rows, letThrough() }),
    [](const ::testing::TestParamInfo<KeyCase>& caseInfo) {
        // GoogleTest requires unique parameter names without spaces or punctuation, which rules
        // out the labels. Inserting a case renumbers those after it.
        return "case" + std::to_string(caseInfo.index);
    });

TEST(PaletteKeysModifiers, CapsLockAndTheKeypadNeverMatter)
{
    // Ctrl+Shift+1 is let through, so the modifiers do matter for this shortcut; caps lock, keypad
    // and function flags have to be ignored for both keys here to open row 0.
    const Keybinding ctrlOneWithLock(std::optional<quint16>(18),
        ModifierFlags(ModifierFlags::command | ModifierFlags::capsLock | ModifierFlags::numericPad),
        { QStringLiteral("1"), ModifierFlags(ModifierFlags::command) });
    const Keybinding ctrlOneWithFn(std::optional<quint16>(18),
        ModifierFlags(ModifierFlags::command | ModifierFlags::function),
        { QStringLiteral("1"), ModifierFlags(ModifierFlags::command) });
    for (const Keybinding& key : { ctrlOneWithLock, ctrlOneWithFn })
        EXPECT_EQ(paletteKeyDecision(Page::boardSelection, key, fourRows()),
            swallow(Effect::openBoard, 0));
}

} // namespace
