#include "main/ViewStateBridge.h"

#include "managers/ZoomManager.h"

ViewStateBridge::ViewStateBridge(ZoomManager& zoomManager)
    : zoomManager_(zoomManager)
{
}

ViewSettings ViewStateBridge::viewSettings() const
{
    ViewSettings settings = settings_;
    settings.isZoomOutDisabled = zoomManager_.isZoomOutDisabled();
    return settings;
}

void ViewStateBridge::setViewSettings(const ViewSettings& settings)
{
    settings_ = settings;
    zoomManager_.setIsZoomOutDisabled(settings.isZoomOutDisabled);
}

void ViewStateBridge::setZoomLevel(double scale, const QSizeF& offset)
{
    zoomManager_.setZoomLevel(scale, offset);
}
