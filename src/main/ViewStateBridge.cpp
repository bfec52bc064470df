/*
 * Copies view settings field by field between a plain value and the two managers that own them,
 * holding no copy, so each read gives the managers' state at that moment. A new setting needs a
 * line in both directions to survive a save and a load.
 */
#include "main/ViewStateBridge.h"

#include "store/UIManager.h"
#include "store/ZoomManager.h"

ViewStateBridge::ViewStateBridge(UIManager& uiManager, ZoomManager& zoomManager)
    : uiManager_(uiManager)
    , zoomManager_(zoomManager)
{
}

ViewSettings ViewStateBridge::viewSettings() const
{
    ViewSettings settings;
    settings.isUIVisible = uiManager_.isUIVisible();
    settings.isRightToolbarPinned = uiManager_.isRightToolbarPinned();
    settings.isLeftToolbarPinned = uiManager_.isLeftToolbarPinned();
    settings.isBottomToolbarPinned = uiManager_.isBottomToolbarPinned();
    settings.expandedSections = uiManager_.expandedSections();
    settings.expandedFolders = uiManager_.expandedFolders();
    settings.isIndicatorVisible = uiManager_.isIndicatorVisible();
    settings.isZoomOutDisabled = zoomManager_.isZoomOutDisabled();
    return settings;
}

void ViewStateBridge::setViewSettings(const ViewSettings& settings)
{
    // Applied one setter after another, not as a unit. The expanded folders in the given settings
    // are ignored, so the UI manager keeps those it has.
    uiManager_.setIsUIVisible(settings.isUIVisible);
    uiManager_.setIsRightToolbarPinned(settings.isRightToolbarPinned);
    uiManager_.setIsLeftToolbarPinned(settings.isLeftToolbarPinned);
    uiManager_.setIsBottomToolbarPinned(settings.isBottomToolbarPinned);
    uiManager_.setExpandedSections(settings.expandedSections);
    uiManager_.setIsIndicatorVisible(settings.isIndicatorVisible);
    zoomManager_.setIsZoomOutDisabled(settings.isZoomOutDisabled);
}

void ViewStateBridge::setZoomLevel(double scale, const QSizeF& offset)
{
    // Scale and offset go on unchanged; no range is checked here.
    zoomManager_.restoreZoomLevel(scale, offset);
}
