#pragma once

#include "platform/SurfaceBlur.h"
#include "ui/canvas/PanelPlates.h"

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <memory>
#include <optional>

class QWindow;

// Keeps the compositor's blur behind the overlay's panels: the region of the panels' plates
// (rectangles with their rounded corners) in the window's coordinates, asked for again when the
// plates move, resize, show or hide, and again on the new surface the window gets each time it
// is shown (Qt's wayland platform makes one per show); an empty region once no panel is shown.
// Nothing is asked while the window is not exposed. Main thread only.
class PanelBlur : public QObject {
public:
    explicit PanelBlur(std::unique_ptr<SurfaceBlur> blur, QObject* parent = nullptr);

    bool isOffered() const;
    // The window whose surface is blurred, watched until the next call.
    void setWindow(QWindow* window);
    // The plates of the shown panels, and where the plates' coordinates start in the window.
    void setPlates(const QList<PanelPlates::Plate>& plates, QPoint toWindow);

    // The part of the window the plates cover, their rounded corners left out.
    static QRegion regionOf(const QList<PanelPlates::Plate>& plates);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    std::unique_ptr<SurfaceBlur> blur_;
    QPointer<QWindow> window_;
    QRegion region_;
    // What the current surface was last given: nothing yet while it is new.
    std::optional<QRegion> applied_;
};
