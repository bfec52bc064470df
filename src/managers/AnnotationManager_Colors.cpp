// The store's colour state that tool switching needs: the recent colours and leaving
// colour-pick mode.

#include "managers/AnnotationManager.h"

#include <algorithm>

namespace {

constexpr size_t maximumRecentColors = 30;

} // namespace

void AnnotationManager::addToRecentColors(const ColorStyle& style)
{
    const auto equal = std::find(recentColors_.begin(), recentColors_.end(), style);
    if (equal != recentColors_.end() && equal == recentColors_.begin())
        return; // already first: the stored entry keeps its exact value
    std::vector<ColorStyle> recents = recentColors_;
    if (equal != recentColors_.end())
        recents.erase(recents.begin() + (equal - recentColors_.begin()));
    recents.insert(recents.begin(), style);
    // A longer list restored from storage loses one entry per call, never more.
    if (recents.size() > maximumRecentColors)
        recents.pop_back();
    setRecentColors(std::move(recents));
}

void AnnotationManager::exitColorPickMode()
{
    setIsInColorPickMode(false);
    // The colour selector keeps its colour edit while it is shown.
    if (!commandPalette_ || !commandPalette_->isShowingColorSelector())
        changeColorContext.reset();
}
