/*
 * Shows a cached picture of one hue's plane with a ring marker on top, and turns pointer movement
 * into positions for the shared model. A press only records where it began and how far the pointer
 * must travel; moves past that distance start the drag, and the release ends it. The marker is
 * placed from the model at each paint, so a drag becomes visible through the model's change
 * signal.
 */
#include "ui/colorselector/ColorSquare.h"

#include "ui/colorselector/ColorSelectorModel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ColorSquare::ColorSquare(
    ColorSelectorModel& model, std::function<double()> zoomScale, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , zoomScale_(std::move(zoomScale))
{
    setFixedSize(int(side), int(side));
    setAttribute(Qt::WA_Hover);
    // A press here edits the colour; it never drags the palette.
    setProperty("paletteDraggable", false);
    connect(&model_, &ColorSelectorModel::changed, this, qOverload<>(&QWidget::update));
}

double ColorSquare::minimumDistance(double zoomScale)
{
    // Written as a negation so that NaN takes this branch too, along with zero and negative zooms.
    if (!(zoomScale > 0))
        return 5;
    // Zoom 2 gives 0.5 points; zoom 0.1 would give 10 and is held to 5.
    return std::min(1 / zoomScale, 5.0);
}

QPointF ColorSquare::markerCentre(QPointF position, QSizeF size)
{
    const double inset = markerSide / 2;
    // In a 280-point square the centre stays within 8 to 272. The outer min wins when the size is
    // under 16 points, a case std::clamp does not allow.
    return { std::min(std::max(position.x(), inset), size.width() - inset),
        std::min(std::max(position.y(), inset), size.height() - inset) };
}

QImage ColorSquare::huePlane(double hue, QSizeF size, double devicePixelRatio)
{
    // Rounding up covers a partly filled last pixel: 281 points at ratio 1.5 make 422 pixels. At
    // least one pixel keeps the image from being null for an empty size.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * devicePixelRatio))),
        std::max(1, int(std::ceil(size.height() * devicePixelRatio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the drawing below is in points rather than pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), size);
    painter.fillRect(area, QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0)), 1, 1));
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor(255, 255, 255, 0));
    // White must go on before black. For red, the middle first becomes about (1, 0.5, 0.5), then
    // (0.5, 0.25, 0.25), which is saturation 0.5 and brightness 0.5.
    painter.fillRect(area, across);
    QLinearGradient down(0, 0, 0, size.height());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    painter.fillRect(area, down);
    return image;
}

void ColorSquare::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    // The widget's size is fixed, so hue and ratio are enough to tell whether the picture still
    // fits.
    if (plane_.isNull() || planeHue_ != model_.hue() || planeRatio_ != ratio) {
        plane_ = huePlane(model_.hue(), size(), ratio);
        planeHue_ = model_.hue();
        planeRatio_ = ratio;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), cornerRadius, cornerRadius);
    // The saved state limits the rounded clip to the plane; the marker is drawn without it.
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), plane_);
    painter.restore();

    const QPointF centre = markerCentre(model_.rectanglePosition(), size());
    const double radius = markerSide / 2;
    // The shadow first, one point lower, then the white ring drawn inside the circle.
    painter.setPen(QPen(QColor(0, 0, 0, 153), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre + QPointF(0, 1), radius - 1, radius - 1);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, radius - 1, radius - 1);
}

void ColorSquare::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPosition_ = event->position();
    // Read once per press, so a later zoom change does not alter this gesture. Without a zoom
    // function the distance is 1 point.
    pressMinimumDistance_ = minimumDistance(zoomScale_ ? zoomScale_() : 1);
    event->accept();
}

void ColorSquare::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressPosition_)
        return;
    const QPointF moved = event->position() - *pressPosition_;
    if (!isDragging_) {
        if (std::hypot(moved.x(), moved.y()) < pressMinimumDistance_)
            return;
        isDragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    // The model gets the position in the square, not the movement since the press, and it may lie
    // outside the edges.
    model_.dragSquare(event->position());
}

void ColorSquare::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressPosition_)
        return;
    pressPosition_.reset();
    // A press that never became a drag has sent the model nothing, so there is no drag to end.
    if (!isDragging_)
        return;
    isDragging_ = false;
    model_.endSquareDrag();
    setCursor(Qt::PointingHandCursor);
}

void ColorSquare::enterEvent(QEnterEvent*)
{
    if (!isDragging_)
        setCursor(Qt::PointingHandCursor);
}

void ColorSquare::leaveEvent(QEvent*)
{
    // During a drag the closed hand stays until the release.
    if (!isDragging_)
        unsetCursor();
}
