#pragma once

#include "store/AnnotationManagerPeers.h"
#include "store/StateCapture.h"

#include <QSizeF>

#include <utility>
#include <vector>

// The UI and zoom managers as far as saving and restoring reach them, with the zoom calls kept.
class FakeView final : public ViewStatePeer, public ZoomState {
public:
    ViewSettings viewSettings() const override { return settings; }
    void setViewSettings(const ViewSettings& value) override { settings = value; }
    void setZoomLevel(double scale, const QSizeF& offset) override
    {
        zoom = scale;
        offsetValue = offset;
        zoomCalls.push_back({ scale, offset });
    }
    double zoomScale() const override { return zoom; }
    QSizeF zoomOffset() const override { return offsetValue; }

    ViewSettings settings;
    double zoom = 1;
    QSizeF offsetValue { 0, 0 };
    std::vector<std::pair<double, QSizeF>> zoomCalls;
};
