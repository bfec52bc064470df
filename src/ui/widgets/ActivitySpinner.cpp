/*
 * Draws a faint ring with a stronger quarter arc over it; a timer that runs between show and hide
 * advances the arc's angle and asks for a repaint.
 */
#include "ui/widgets/ActivitySpinner.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int frameMs = 33;
constexpr int stepDegrees = 12;

} // namespace

ActivitySpinner::ActivitySpinner(int side, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 32 gives a pen of 4, a side of 8 the minimum of 1.5.
    const qreal pen = qMax(1.5, width() / 8.0);
    const QRectF arc = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.25);
    painter.setPen(QPen(color, pen));
    painter.drawEllipse(arc);
    color.setAlphaF(0.8);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign turns the arc
    // clockwise.
    painter.drawArc(arc, -angle_ * 16, 90 * 16);
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start(frameMs, this);
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void ActivitySpinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId())
        return QWidget::timerEvent(event);
    // Thirty steps make a full turn, about one second.
    angle_ = (angle_ + stepDegrees) % 360;
    update();
}
