/*
 * Paints one horizontal gradient track with a round thumb and turns left-button presses and moves
 * into fractions of the track for the shared model. The widget keeps no value of its own: a drag
 * writes to the model, whose change signal asks for a repaint, and painting reads the value back.
 * The dragging flag spans press to release and decides which events count and which cursor shows.
 */
#include "ui/colorselector/ColorSlider.h"

#include "ui/colorselector/ColorSelectorModel.h"
#include "ui/cursors/CustomCursor.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr double kTrackRadius = 2;

// The hue circle in steps of 30 degrees, red to red.
constexpr std::array<std::array<float, 3>, 13> kHueStops { {
    { 1, 0, 0 },
    { 1, 0.5f, 0 },
    { 1, 1, 0 },
    { 0.5f, 1, 0 },
    { 0, 1, 0 },
    { 0, 1, 0.5f },
    { 0, 1, 1 },
    { 0, 0.5f, 1 },
    { 0, 0, 1 },
    { 0.5f, 0, 1 },
    { 1, 0, 1 },
    { 1, 0, 0.5f },
    { 1, 0, 0 },
} };

} // namespace

ColorSlider::ColorSlider(Kind kind, ColorSelectorModel& model, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , model_(model)
{
    // 240 + 2 × 8 gives a widget 256 points wide and 16 high.
    setFixedSize(int(trackWidth + 2 * margin), int(trackHeight));
    setAttribute(Qt::WA_Hover);
    setProperty("paletteDraggable", false);
    // The empty qOverload picks the update() without arguments, as QWidget has several.
    connect(&model_, &ColorSelectorModel::changed, this, qOverload<>(&QWidget::update));
}

QRectF ColorSlider::trackRect()
{
    return { margin, 0, trackWidth, trackHeight };
}

double ColorSlider::value() const
{
    return kind_ == Kind::hue ? model_.hue() : model_.opacity();
}

void ColorSlider::paintTrack(QPainter& painter) const
{
    const QRectF track = trackRect();
    QPainterPath shape;
    shape.addRoundedRect(track, kTrackRadius, kTrackRadius);
    QLinearGradient gradient(track.left(), 0, track.right(), 0);
    if (kind_ == Kind::hue) {
        for (std::size_t i = 0; i < kHueStops.size(); ++i) {
            const auto& [r, g, b] = kHueStops[i];
            // Thirteen stops make twelve equal steps, so green, at index 4, lands at 4 / 12, a
            // third of the way.
            gradient.setColorAt(double(i) / double(kHueStops.size() - 1), QColor::fromRgbF(r, g, b));
        }
    } else {
        CustomCursor::drawCheckerboardPattern(painter, shape, 1);
        QColor opaque = QColor::fromHsvF(float(model_.hue()), float(model_.saturation()),
            float(model_.brightness()));
        // The same colour at alpha 0, so only the alpha changes along the track.
        QColor clear = opaque;
        clear.setAlphaF(0);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, opaque);
    }
    painter.fillPath(shape, gradient);
}

void ColorSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrack(painter);
    // A value of 0.25 puts the centre at 8 + 60 = 68; at 0 it is 8, one thumb radius from the
    // widget's edge.
    const QPointF centre(margin + value() * trackWidth, trackHeight / 2);
    const double radius = thumbSide / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(centre + QPointF(0, 1), radius, radius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
}

void ColorSlider::drag(double x)
{
    // An x of 128 gives 120 / 240 = 0.5. Past the ends the fraction leaves 0 to 1 and is handed on
    // unclamped.
    const double fraction = (x - margin) / trackWidth;
    if (!isDragging_) {
        isDragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (kind_ == Kind::hue)
        model_.dragHueSlider(fraction);
    else
        model_.dragOpacitySlider(fraction);
}

void ColorSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    drag(event->position().x());
}

void ColorSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging_ && (event->buttons() & Qt::LeftButton))
        drag(event->position().x());
}

void ColorSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isDragging_)
        return;
    // Cleared before the model is told that the drag is over.
    isDragging_ = false;
    if (kind_ == Kind::hue) {
        model_.endHueSliderDrag();
        unsetCursor();
    } else {
        model_.endOpacitySliderDrag();
        setCursor(Qt::PointingHandCursor);
    }
}

void ColorSlider::enterEvent(QEnterEvent*)
{
    if (!isDragging_)
        setCursor(Qt::PointingHandCursor);
}

void ColorSlider::leaveEvent(QEvent*)
{
    if (!isDragging_)
        unsetCursor();
}
