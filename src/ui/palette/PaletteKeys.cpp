/*
 * Maps a key press to a decision from the page, the key and a snapshot of the palette's state,
 * without changing anything itself. The checks run from the most particular to the most general,
 * and the first that applies returns. Page rules for the colour selector and the corner radius
 * page therefore come before the digit shortcuts, which come before closing, executing and moving.
 * A key that no rule claims gets a decision that does not swallow it, so the caller can let it go
 * on.
 */
#include "ui/palette/PaletteKeys.h"

#include <array>
#include <optional>
#include <utility>

namespace {

namespace Code {
constexpr quint16 returnKey = 36;
constexpr quint16 backspace = 51;
constexpr quint16 escape = 53;
constexpr quint16 z = 6;
constexpr quint16 p = 35;
constexpr quint16 k = 40;
constexpr quint16 j = 38;
constexpr quint16 n = 45;
constexpr quint16 up = 126;
constexpr quint16 down = 125;
} // namespace Code

// The number keys of the main row, as the rows they choose: 1 the first, 0 the tenth.
constexpr std::array<std::pair<quint16, int>, 10> digitRows { { { 18, 0 }, { 19, 1 }, { 20, 2 },
    { 21, 3 }, { 23, 4 }, { 22, 5 }, { 26, 6 }, { 28, 7 }, { 25, 8 }, { 29, 9 } } };

// Modifier bits outside this mask are dropped before any comparison; otherwise caps lock would
// make an exact test such as "Command only" fail.
constexpr quint64 shortcutModifiers = ModifierFlags::shift | ModifierFlags::control
    | ModifierFlags::option | ModifierFlags::command;

// A lookup is needed because the codes do not follow the digits: code 23 gives row 4, but code 22
// gives row 5.
std::optional<int> digitRow(quint16 code)
{
    for (const auto& [digitCode, row] : digitRows) {
        if (digitCode == code)
            return row;
    }
    return std::nullopt;
}

bool isSearchPage(CommandPaletteContent page)
{
    return page == CommandPaletteContent::commands || page == CommandPaletteContent::boardSelection
        || page == CommandPaletteContent::fontFamily || page == CommandPaletteContent::layerSearch;
}

// Makes a decision that keeps the key from going further; the row stays -1 for effects that
// concern no particular row.
PaletteKeyDecision swallowing(PaletteKeyEffect effect, int row = -1)
{
    return { effect, row, false, true };
}

// A digit chooses a row of the search pages that show quick-access chips.
std::optional<PaletteKeyDecision> quickAccess(
    CommandPaletteContent page, int row, const PaletteKeyState& state)
{
    // The row must lie below the page's count. With three boards, code 21 means row 3, which fails
    // 3 < 3, so nothing is chosen and the key is left to the later checks.
    switch (page) {
    case CommandPaletteContent::boardSelection:
        if (row < state.boardCount)
            return swallowing(PaletteKeyEffect::openBoard, row);
        break;
    case CommandPaletteContent::fontFamily:
        if (row < state.fontCount)
            return swallowing(PaletteKeyEffect::commitFontFamily, row);
        break;
    case CommandPaletteContent::layerSearch:
        if (row < state.layerCount)
            return swallowing(PaletteKeyEffect::selectLayer, row);
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

PaletteKeyDecision paletteKeyDecision(
    CommandPaletteContent page, const Keybinding& key, const PaletteKeyState& state)
{
    using Effect = PaletteKeyEffect;
    if (page == CommandPaletteContent::hidden || !key.keyCode())
        return {};
    const quint16 code = *key.keyCode();
    const quint64 modifiers = key.modifiers().rawValue() & shortcutModifiers;
    // These two require exactly one modifier, whereas commandShift only requires that both of its
    // keys are held, so Command+Shift+Option still counts.
    const bool commandOnly = modifiers == ModifierFlags::command;
    const bool controlOnly = modifiers == ModifierFlags::control;
    const bool commandShift = (modifiers & (ModifierFlags::command | ModifierFlags::shift))
        == (ModifierFlags::command | ModifierFlags::shift);

    // The modifiers are not looked at here. Without an open edit and a focused stop, backspace
    // falls through to the search field check further down.
    if (page == CommandPaletteContent::colorSelector && code == Code::backspace
        && state.colorEditInProgress && state.gradientStopFocused)
        return swallowing(Effect::removeFocusedGradientStop);
    // Every path in this block returns, so the arrows, Return and the digit shortcuts never reach
    // the list handling below while this page is shown.
    if (page == CommandPaletteContent::cornerRadius) {
        if (code == Code::z && commandOnly)
            return swallowing(Effect::unfinalizeCornerRadiusChange);
        // Escape takes back a number being typed or dragged in a corner; with none, it closes
        // the page as it closes every other.
        if (code == Code::escape && !state.pageFieldHasUncommittedChange)
            return swallowing(Effect::close);
        // The other keys are the fields' (the board's undo and redo go on to the key dispatch).
        return {};
    }
    // The key is swallowed even when no colour edit is open, with no effect, so that undo or redo
    // does not pass on to the application from this page.
    if (page == CommandPaletteContent::colorSelector && code == Code::z) {
        if (commandOnly)
            return swallowing(state.colorEditInProgress ? Effect::undoColorEdit : Effect::none);
        if (commandShift)
            return swallowing(state.colorEditInProgress ? Effect::redoColorEdit : Effect::none);
    }
    if (commandOnly) {
        if (const std::optional<int> row = digitRow(code)) {
            // A digit that chooses nothing does not return here; none of the checks below match
            // it, so it ends up not swallowed.
            if (std::optional<PaletteKeyDecision> chosen = quickAccess(page, *row, state))
                return *chosen;
        }
    }

    // Only backspace can set the flag, and none of the returns below match backspace, so this
    // decision reaches the end with showBoardPage set and the key still passed on.
    PaletteKeyDecision decision;
    if (code == Code::backspace && state.searchFieldFocused && state.searchTextEmpty
        && page != CommandPaletteContent::boardSelection)
        decision.showBoardPage = true;
    if (code == Code::escape)
        return swallowing(Effect::close);
    // On pages that are neither search pages nor the AI page, Return matches neither check and
    // goes on to the field and the application.
    if (code == Code::returnKey && isSearchPage(page))
        return swallowing(Effect::executeSelected);
    if (code == Code::returnKey && page == CommandPaletteContent::ai)
        return swallowing(Effect::executeAIPrompt);
    // The arrows work with any modifiers held, but the letters need Control alone; otherwise
    // typing them in the search field would move the selection.
    if (code == Code::up || (controlOnly && (code == Code::p || code == Code::k)))
        return swallowing(Effect::moveUp);
    if (code == Code::down || (controlOnly && (code == Code::n || code == Code::j)))
        return swallowing(Effect::moveDown);
    return decision;
}
