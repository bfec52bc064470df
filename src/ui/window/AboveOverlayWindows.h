#pragma once

#include <QObject>

class LayerShell;
class QWidget;

// Under the layer shell, opens the program's other top-level windows (dialogs, message boxes,
// the settings page's notes) above the overlay, where a normal window would open below it: each
// becomes a surface of the overlay layer on the overlay's output as it is shown, at the place
// its owner gave it, else centred. A dialog takes the keyboard while it is shown, and the
// compositor gives it back to the overlay once it goes; a tool window takes none. Menus,
// tooltips and other popups stay popups of the window they open from. Lives as long as the
// overlay, whose child it is.
class AboveOverlayWindows : public QObject {
    Q_OBJECT
public:
    AboveOverlayWindows(QWidget& overlay, LayerShell& layerShell);
    ~AboveOverlayWindows() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAboveOverlay(QWidget& window);

    QWidget& overlay_;
    LayerShell& layerShell_;
};
