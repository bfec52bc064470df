#pragma once

#include "store/OverlayWindowSource.h"

#include <QWindow>

#include <memory>

// The overlay as a manager that only needs its native window sees it: a window never shown.
class FakeOverlayWindow final : public OverlayWindowSource {
public:
    QWindow* overlayWindowHandle() const override { return window.get(); }
    std::unique_ptr<QWindow> window = std::make_unique<QWindow>();
};
