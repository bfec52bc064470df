/*
 * Draws a round status dot, keeps it placed relative to the top offset, and runs a command when
 * the pointer enters it. setState() is the one way in for new state: it moves the widget each time
 * but asks for a repaint only on a change.
 */
#include "ui/canvas/IndicatorView.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"

#include <QEnterEvent>
#include <QPainter>

namespace {

const QColor kPassthroughColor(0xff, 0x95, 0x00);
const QColor kInteractiveColor(0x34, 0xc7, 0x59);

} // namespace

IndicatorView::IndicatorView(
    AnnotationManager& store, const CommandRegistry* registry, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , registry_(registry)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(int(size), int(size));
    // Nothing differs from the defaults here, so this call only places the dot: an offset of 30
    // gives the centre 20,20 and the corner 15,15.
    setState(false, topOffset_);
}

QPointF IndicatorView::center() const
{
    return { xPosition, topOffset_ - 10 };
}

void IndicatorView::setState(bool isPassthroughMode, double topOffset)
{
    const bool changed = isPassthroughMode != isPassthroughMode_ || topOffset != topOffset_;
    isPassthroughMode_ = isPassthroughMode;
    topOffset_ = topOffset;
    const QPointF middle = center();
    move(int(middle.x() - size / 2), int(middle.y() - size / 2));
    if (changed)
        update();
}

void IndicatorView::paintEvent(QPaintEvent*)
{
    ++repaints_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isPassthroughMode_ ? kPassthroughColor : kInteractiveColor);
    painter.drawEllipse(QRectF(0, 0, size, size));
}

void IndicatorView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Without a registry the dot is only a display.
    if (!registry_)
        return;
    registry_->runner().runRegistered(CommandId::toggleUi);
}
