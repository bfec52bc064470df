#pragma once

#include "managers/StateCapture.h"

class ZoomManager;

// The view settings of the stored global state, and the zoom of a stored board, as the
// composition root wires them: the zoom-out lock and the board's zoom go to and come from the
// zoom manager; the interface settings, which no live manager owns yet, are kept as they were
// restored, so saving writes them back unchanged. Main thread only.
class ViewStateBridge final : public ViewStatePeer {
public:
    // The zoom manager must outlive the bridge.
    explicit ViewStateBridge(ZoomManager& zoomManager);

    ViewSettings viewSettings() const override;
    void setViewSettings(const ViewSettings& settings) override;
    void setZoomLevel(double scale, const QSizeF& offset) override;

private:
    ZoomManager& zoomManager_;
    ViewSettings settings_;
};
