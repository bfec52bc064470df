#pragma once

#include "platform/LayerShell.h"

// The layer shell through LayerShellQt, which makes a window's Wayland surface a layer surface
// when it is given the window before its first show. Built only where LayerShellQt is found.
class LayerShellQtSurfaces final : public LayerShell {
public:
    void makeOverlay(QWindow& overlay) override;
    void setOutputFromScreen(QWindow& window, bool fromScreen) override;
    void setTakesKeyboard(QWindow& window, bool takes) override;
    void makeAboveOverlay(QWindow& window, std::optional<QPoint> placeOnOutput) override;
};
