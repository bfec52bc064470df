// The board backdrop: the black or white board colour, the backdrop switch and its colour.

#include "store/BoardBackdrop.h"

#include "store/AnnotationManager.h"
#include "store/UndoStep.h"
#include "store/ValueSteps.h"

namespace {

// The board colour put back by each side of a backdrop change, as the other found it.
UndoStep boardColorSwapStep(AnnotationManager& store, const std::optional<Color>& replaced)
{
    return swappedValueStep([&store] { return store.blackboardColor(); },
        [&store](const std::optional<Color>& color) { store.setBlackboardColor(color); }, replaced);
}

} // namespace

BoardBackdrop::BoardBackdrop(AnnotationManager& store)
    : store_(store)
{
}

void BoardBackdrop::toggleBoardColor(const Color& target)
{
    const std::optional<Color> previous = store_.blackboardColor();
    if (previous && *previous == target)
        store_.setBlackboardColor(std::nullopt);
    else
        store_.setBlackboardColor(target);
    registerUndoStep(store_.undoManager(), &store_, boardColorSwapStep(store_, previous));
}

void BoardBackdrop::toggleBlackboard()
{
    toggleBoardColor(Color::black());
}

void BoardBackdrop::toggleWhiteboard()
{
    toggleBoardColor(Color::white());
}

void BoardBackdrop::undoBlackboardChange(const std::optional<Color>& oldColor)
{
    const std::optional<Color> replaced = store_.blackboardColor();
    store_.setBlackboardColor(oldColor);
    registerUndoStep(store_.undoManager(), &store_, boardColorSwapStep(store_, replaced));
}

void BoardBackdrop::undoWhiteboardChange(const std::optional<Color>& oldColor)
{
    undoBlackboardChange(oldColor);
}

void BoardBackdrop::toggleBackground()
{
    AnnotationManager& store = store_;
    store.setIsBackgroundEnabled(!store.isBackgroundEnabled());
    registerUndoStep(store.undoManager(), &store,
        toggledStep([&store] { store.setIsBackgroundEnabled(!store.isBackgroundEnabled()); }));
}

void BoardBackdrop::updateBackgroundColor(const ColorStyle& colorStyle, bool isPreview)
{
    const ColorStyle previous = store_.backgroundColor();
    store_.setBackgroundColor(colorStyle);
    if (isPreview)
        return;
    registerUndoForBackgroundColor(previous);
    // Saved as any other committed change: a quit right after must not lose it.
    store_.setAppStateNeedsUpdate(true);
}

void BoardBackdrop::registerUndoForBackgroundColor(const ColorStyle& previousStyle)
{
    AnnotationManager& store = store_;
    registerUndoStep(store.undoManager(), &store,
        swappedValueStep([&store] { return store.backgroundColor(); },
            [&store](const ColorStyle& style) { store.setBackgroundColor(style); }, previousStyle));
}
