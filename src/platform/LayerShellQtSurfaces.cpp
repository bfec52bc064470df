#include "platform/LayerShellQtSurfaces.h"

#include <LayerShellQt/Window>
#include <QMargins>
#include <QWindow>

using LayerWindow = LayerShellQt::Window;

namespace {

// Gets the window's layer surface settings, making its native window first: LayerShellQt gives
// the layer shell to a window whose native window exists.
LayerWindow& layerOf(QWindow& window)
{
    window.create();
    return *LayerWindow::get(&window);
}

} // namespace

void LayerShellQtSurfaces::makeOverlay(QWindow& overlay)
{
    LayerWindow& layer = layerOf(overlay);
    layer.setScope(QStringLiteral("lumivo"));
    layer.setLayer(LayerWindow::LayerOverlay);
    layer.setAnchors(LayerWindow::Anchors(LayerWindow::AnchorTop | LayerWindow::AnchorBottom
        | LayerWindow::AnchorLeft | LayerWindow::AnchorRight));
    // Stretched to the output's edges over the panels' exclusive zones, not moved aside by them.
    layer.setExclusiveZone(-1);
    layer.setKeyboardInteractivity(LayerWindow::KeyboardInteractivityExclusive);
    // The compositor closes the surface when its output goes: the window hears of it as a close,
    // and the program shows it again on an output left.
    layer.setCloseOnDismissed(true);
}

void LayerShellQtSurfaces::setOutputFromScreen(QWindow& window, bool fromScreen)
{
    layerOf(window).setScreenConfiguration(
        fromScreen ? LayerWindow::ScreenFromQWindow : LayerWindow::ScreenFromCompositor);
}

void LayerShellQtSurfaces::setTakesKeyboard(QWindow& window, bool takes)
{
    layerOf(window).setKeyboardInteractivity(takes ? LayerWindow::KeyboardInteractivityExclusive
                                                   : LayerWindow::KeyboardInteractivityNone);
}

void LayerShellQtSurfaces::makeAboveOverlay(QWindow& window, std::optional<QPoint> placeOnOutput)
{
    LayerWindow& layer = layerOf(window);
    layer.setScope(QStringLiteral("lumivo-dialog"));
    // Above the overlay: on its layer, and made after it.
    layer.setLayer(LayerWindow::LayerOverlay);
    layer.setExclusiveZone(-1);
    layer.setScreenConfiguration(LayerWindow::ScreenFromQWindow);
    // A surface anchored to no edge is centred on its output; anchored to the top left corner,
    // it stands off the edges by its margins.
    if (placeOnOutput) {
        layer.setAnchors(LayerWindow::Anchors(LayerWindow::AnchorTop | LayerWindow::AnchorLeft));
        layer.setMargins(QMargins(placeOnOutput->x(), placeOnOutput->y(), 0, 0));
    } else {
        layer.setAnchors(LayerWindow::Anchors(LayerWindow::AnchorNone));
    }
}
