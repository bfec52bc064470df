#pragma once

#include "store/StateCapture.h"

class UIManager;
class ZoomManager;

// The view settings of the stored global state, and the zoom of a stored board, as the
// composition root wires them: the interface settings go to and come from the UI manager, the
// zoom-out lock and the board's zoom from the zoom manager. The expanded folders are read for
// saving but only the UI manager's own start-up loads them. Main thread only.
class ViewStateBridge final : public ViewStatePeer {
public:
    // Both managers must outlive the bridge.
    ViewStateBridge(UIManager& uiManager, ZoomManager& zoomManager);

    ViewSettings viewSettings() const override;
    void setViewSettings(const ViewSettings& settings) override;
    void setZoomLevel(double scale, const QSizeF& offset) override;

private:
    UIManager& uiManager_;
    ZoomManager& zoomManager_;
};
