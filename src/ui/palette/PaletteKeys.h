#pragma once

#include "commands/ToggleViewCommand.h"
#include "models/Keybinding.h"

// What the palette needs to know, besides the page and the key, to decide about a key press.
struct PaletteKeyState {
    // A colour edit is open in the colour selector.
    bool colorEditInProgress = false;
    // That edit started from a gradient and one of its stops has the focus.
    bool gradientStopFocused = false;
    int boardCount = 0;
    int fontCount = 0;
    int layerCount = 0;
    bool searchFieldFocused = false;
    bool searchTextEmpty = false;
    // The focused field of the page (a corner of the corner radius page) shows a change not
    // committed yet.
    bool pageFieldHasUncommittedChange = false;
};

// What a key press does on the palette.
enum class PaletteKeyEffect {
    none,
    removeFocusedGradientStop,
    unfinalizeCornerRadiusChange,
    undoColorEdit,
    redoColorEdit,
    openBoard, // the row of `row`
    commitFontFamily, // the row of `row`, then the palette closes
    selectLayer, // the row of `row`
    close, // cancels a font preview first
    executeSelected,
    executeAIPrompt,
    moveUp,
    moveDown,
};

struct PaletteKeyDecision {
    PaletteKeyEffect effect = PaletteKeyEffect::none;
    int row = -1;
    // Backspace in an empty search field leaves a page without search for the board page.
    bool showBoardPage = false;
    // True: the palette keeps the key; false: it goes on to the field and the application.
    bool swallow = false;

    bool operator==(const PaletteKeyDecision&) const = default;
};

// The palette's decision for a key press while `page` is shown; caps lock, the numeric pad and fn
// never matter.
PaletteKeyDecision paletteKeyDecision(
    CommandPaletteContent page, const Keybinding& key, const PaletteKeyState& state);
