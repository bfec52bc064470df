#include "ui/canvas/PanelBlur.h"

#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

PanelBlur::PanelBlur(std::unique_ptr<SurfaceBlur> blur, QObject* parent)
    : QObject(parent)
    , blur_(std::move(blur))
{
}

bool PanelBlur::isOffered() const
{
    return blur_->isOffered();
}

void PanelBlur::setWindow(QWindow* window)
{
    if (window == window_)
        return;
    if (window_) {
        window_->removeEventFilter(this);
        blur_->forgetSurface(window_);
    }
    window_ = window;
    applied_.reset();
    if (window_)
        window_->installEventFilter(this);
    apply();
}

void PanelBlur::setPlates(const QList<PanelPlates::Plate>& plates, QPoint toWindow)
{
    region_ = regionOf(plates).translated(toWindow);
    apply();
}

QRegion PanelBlur::regionOf(const QList<PanelPlates::Plate>& plates)
{
    QRegion region;
    for (const PanelPlates::Plate& plate : plates) {
        const QRect rect = plate.rect.toAlignedRect();
        const int radius = std::clamp(
            int(std::lround(plate.cornerRadius)), 0, std::min(rect.width(), rect.height()) / 2);
        region += rect.adjusted(radius, 0, -radius, 0);
        region += rect.adjusted(0, radius, 0, -radius);
        if (radius == 0)
            continue;
        // Each corner is a quarter of a circle that fills a square of twice the radius.
        const int far = 2 * radius;
        const std::array corners { rect.topLeft(), QPoint(rect.right() + 1 - far, rect.top()),
            QPoint(rect.left(), rect.bottom() + 1 - far),
            QPoint(rect.right() + 1 - far, rect.bottom() + 1 - far) };
        for (const QPoint corner : corners)
            region += QRegion(QRect(corner, QSize(far, far)), QRegion::Ellipse);
    }
    return region;
}

bool PanelBlur::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Hide) {
            // Qt drops the window's surface with the hide: its blur goes with it.
            blur_->forgetSurface(window_);
            applied_.reset();
        } else if (event->type() == QEvent::Show || event->type() == QEvent::Expose) {
            // Applied once the window is both shown and exposed, whichever comes last.
            apply();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PanelBlur::apply()
{
    if (!window_ || !window_->isVisible() || !window_->isExposed() || !blur_->isOffered())
        return;
    // A new surface has no blur: an empty region need not be asked for there.
    if (applied_ ? *applied_ == region_ : region_.isEmpty())
        return;
    blur_->setRegion(window_, region_);
    applied_ = region_;
}
