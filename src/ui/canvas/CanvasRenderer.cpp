#include "ui/canvas/CanvasRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The region grown to a grid of logical pixels whose lines fall on whole device pixels (every
// 2 at a ratio of 1.5, every 4 at 1.25): an edge that cut a device pixel could leave that pixel
// to neither side when the window rounds each rectangle of its clip on its own.
QRegion alignedToDevicePixels(const QRegion& region, double ratio)
{
    int step = 1;
    while (step < 8 && std::abs(step * ratio - std::round(step * ratio)) > 1e-6)
        ++step;
    if (step == 1 || step == 8)
        return region;
    QRegion aligned;
    for (const QRect& rect : region) {
        const int left = rect.left() - ((rect.left() % step) + step) % step;
        const int top = rect.top() - ((rect.top() % step) + step) % step;
        const int right
            = rect.right() + 1 + (step - ((rect.right() + 1) % step + step) % step) % step;
        const int bottom
            = rect.bottom() + 1 + (step - ((rect.bottom() + 1) % step + step) % step) % step;
        aligned += QRect(left, top, right - left, bottom - top);
    }
    return aligned;
}

bool isFiniteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

} // namespace

QRegion CanvasRenderer::simplified(const QRegion& region)
{
    return region.rectCount() > kMostRegionRects ? QRegion(region.boundingRect()) : region;
}

CanvasRenderer::CanvasRenderer()
{
    repaintThread_.setMaxThreadCount(1);
}

CanvasRenderer::~CanvasRenderer()
{
    dropRepaint();
    repaintThread_.waitForDone();
}

QRegion CanvasRenderer::viewRegionOf(const QRectF& canvasRect) const
{
    if (!isFiniteRect(canvasRect) || canvasRect.isNull())
        return {};
    const QRectF view = viewport_.toView(canvasRect).adjusted(-1, -1, 1, 1);
    if (!isFiniteRect(view))
        return {};
    return QRegion(view.toAlignedRect()).intersected(viewport_.viewRect());
}

QRegion CanvasRenderer::update(const CanvasScene& scene)
{
    return update(scene, true);
}

QRegion CanvasRenderer::update(const CanvasScene& scene, bool mayPaintInBackground)
{
    const QRect wholeView = scene.viewport.viewRect();
    const bool viewportChanged = !hasFrame_ || !(scene.viewport == viewport_);
    const bool appearanceChanged = !hasFrame_
        || scene.appearance.colorScheme != appearance_.colorScheme
        || scene.appearance.labelFont != appearance_.labelFont;
    viewport_ = scene.viewport;
    appearance_ = scene.appearance;
    hasFrame_ = true;

    QRegion dirty;
    if (adoptRepaint())
        dirty = wholeView;
    // During a zoom animation the last picture is shown scaled: the items are not repainted. A
    // pan the picture can follow by shifting is shown as it is at every step.
    const bool followsView = layer_.isValid() && layer_.shiftTo(viewport_);
    const bool scaled
        = scene.surroundings.isPerformanceModeActive && layer_.isValid() && !followsView;
    // A pan or a zoom out (also one shown scaled until now) may show lines of a long text that
    // it did not lay out; a repaint under way has the text without them.
    std::vector<QRectF> textsSeenAnew;
    if (!scaled && (viewportChanged || isScaledFrame_) && layOutTextsSeen(textsSeenAnew))
        dropRepaint();
    StateInputs inputs = stateInputsOf(scene);
    const bool itemsChanged = scene.annotationsRevision != revision_
        || entries_.size() != scene.annotations.size() || !(inputs == stateInputs_);
    if (scaled) {
        dropRepaint();
        isScaledFrame_ = true;
        dirty = wholeView;
    } else if (mayPaintInBackground && !itemsChanged && layer_.isValid() && !followsView) {
        // Only the view moved, in a way the picture cannot follow: it is shown moved and scaled
        // until the sharp one, painted on the worker thread, is ready. A new view repaints all
        // of it below; so does the end of the faded frames of an animation.
        if (isScaledFrame_)
            dirty = wholeView;
        isScaledFrame_ = false;
        placeAll();
        startRepaint();
    } else {
        // A repaint that places a board's new items goes on while the items change: its picture
        // is mended where they did once it is taken.
        if (!mayPaintInBackground || !repaint_ || !repaint_->places
            || !(repaint_->viewport == viewport_))
            dropRepaint();
        std::vector<QRectF> changed = std::move(textsSeenAnew);
        QRegion layerDirty = layer_.fit(viewport_);
        if (isScaledFrame_)
            layerDirty = wholeView;
        isScaledFrame_ = false;
        placeAll();
        // New items take the new flags; the flags of kept items are checked afterwards.
        const bool flagsChanged = !(inputs == stateInputs_);
        stateInputs_ = std::move(inputs);
        const bool leavesUnplaced = mayPaintInBackground && placesManyInBackground_;
        if (scene.annotationsRevision != revision_ || entries_.size() != scene.annotations.size()) {
            revision_ = scene.annotationsRevision;
            // The repaint under way knows nothing of entries left unplaced now.
            if (syncItems(scene.annotations, changed, leavesUnplaced))
                dropRepaint();
        }
        if (!leavesUnplaced)
            placeUnplaced(changed);
        if (flagsChanged)
            syncStates(changed, leavesUnplaced);
        if (itemsChanged)
            ++generation_;
        for (const QRectF& rect : changed)
            layerDirty += viewRegionOf(rect);
        layerDirty = simplified(layerDirty);
        // Entries not placed yet are left out: the worker paints them.
        redrawLayer(layerDirty);
        dirty += layerDirty;
        if (repaint_)
            changedWhilePlacing_ += layerDirty;
        else if (leavesUnplaced && hasUnplaced())
            startRepaint();
    }

    Overlay overlay = overlayOf(scene);
    if (viewportChanged || appearanceChanged || !(overlay == overlay_)) {
        // The old overlay's area is measured with the old geometry, the new one's with the new.
        const std::optional<QRegion> growth = viewportChanged || appearanceChanged
            ? std::nullopt
            : strokeGrowthRegion(overlay_, overlay);
        dirty += growth ? *growth : overlayRegion();
        if (overlay.current
            && (viewportChanged || !overlay_.current || !(*overlay.current == *overlay_.current))) {
            currentShapes_ = AnnotationShapes::build(*overlay.current, detailTolerance());
            ++shapesBuilt_;
        }
        overlay_ = std::move(overlay);
        if (!growth)
            dirty += overlayRegion();
    }

    const CanvasBackground background = CanvasBackground::of(scene);
    if (viewportChanged || !(background == background_)) {
        background_ = background;
        dirty = wholeView;
    }
    return alignedToDevicePixels(simplified(dirty), viewport_.pixelRatio()).intersected(wholeView);
}

void CanvasRenderer::paint(QPainter& painter, const QRegion& region, Compositing compositing) const
{
    if (region.isEmpty())
        return;
    // Whole device pixels: at a fractional pixel ratio a region's edge may cut a pixel, which
    // is then replaced, never blended over what the window held there.
    const double ratio = viewport_.pixelRatio();
    QPainterPath area;
    std::vector<QRectF> rects;
    for (const QRect& rect : region) {
        const QRectF pixels = QRectF(
            rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
                                  .toAlignedRect();
        rects.emplace_back(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
            pixels.height() / ratio);
        area.addRect(rects.back());
    }
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    const QColor base = background_.baseColor();
    if (compositing == Compositing::replace)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (compositing == Compositing::replace || base.alpha() > 0) {
        for (const QRectF& rect : rects)
            painter.fillRect(rect, base);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    // The canvas's content is one flattened layer, drawn faded while a zoom animation runs.
    if (isScaledFrame_)
        painter.setOpacity(0.95);
    background_.paintZoomBackground(painter, viewport_);
    layer_.draw(painter, region, viewport_);
    paintOverlay(painter);
    painter.restore();
}

QImage CanvasRenderer::render(const CanvasScene& scene)
{
    update(scene, false);
    const double ratio = viewport_.pixelRatio();
    const QSizeF pixels = viewport_.viewSize * ratio;
    QImage image(int(std::ceil(pixels.width())), int(std::ceil(pixels.height())),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRegion(viewport_.viewRect()));
    return image;
}
