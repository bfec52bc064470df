#pragma once

#include "models/Color.h"
#include "models/ColorStyle.h"

#include <optional>

class AnnotationManager;

// The board backdrop, worked through the store's operations: the black (white) board colour or
// none, the backdrop switch and its colour, each one undo step on the store's history (a colour
// preview none). Main thread only, like the store.
class BoardBackdrop {
public:
    explicit BoardBackdrop(AnnotationManager& store);

    void toggleBlackboard();
    void toggleWhiteboard();
    void undoBlackboardChange(const std::optional<Color>& oldColor);
    void undoWhiteboardChange(const std::optional<Color>& oldColor);
    void toggleBackground();
    void updateBackgroundColor(const ColorStyle& colorStyle, bool isPreview);
    // The undo step of a backdrop colour change: puts the style back, its redo the one replaced.
    void registerUndoForBackgroundColor(const ColorStyle& previousStyle);

private:
    void toggleBoardColor(const Color& target);

    AnnotationManager& store_;
};
