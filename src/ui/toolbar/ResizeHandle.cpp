/*
 * Follows a left-button drag in global x and turns it into width changes, read and stored through
 * two callbacks. A press arms the handle, passing the threshold starts the resize, and a release
 * or hiding ends it.
 */
#include "ui/toolbar/ResizeHandle.h"

#include "ui/layers/SidebarGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LeftToolbarView::ResizeHandle::ResizeHandle(
    std::function<double()> width, std::function<void(double)> setWidth, QWidget* parent)
    : QWidget(parent)
    , width_(std::move(width))
    , setWidth_(std::move(setWidth))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(int(handleWidth));
}

void LeftToolbarView::ResizeHandle::paintEvent(QPaintEvent*)
{
    if (!isResizing_)
        return;
    QPainter painter(this);
    QColor gray(142, 142, 147);
    gray.setAlphaF(0.5f);
    painter.fillRect(rect(), gray);
}

void LeftToolbarView::ResizeHandle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A handle hidden in mid-drag may get no release, so the press is dropped here.
    endResize();
}

void LeftToolbarView::ResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    pressX_ = event->globalPosition().x();
    followedX_ = *pressX_;
    event->accept();
}

void LeftToolbarView::ResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressX_ || !(event->buttons() & Qt::LeftButton))
        return;
    const double x = event->globalPosition().x();
    if (!isResizing_) {
        if (std::abs(x - *pressX_) < dragThreshold)
            return;
        isResizing_ = true;
        update();
    }
    // followedX_ still holds the press point on the first step, so the distance covered before the
    // threshold counts too. With a stored width of 300, a press at 500 and a move to 503 store
    // 303.
    setWidth_(SidebarGeometry::resizedWidth(width_(), x - followedX_));
    followedX_ = x;
}

void LeftToolbarView::ResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        endResize();
}

void LeftToolbarView::ResizeHandle::endResize()
{
    pressX_.reset();
    if (!isResizing_)
        return;
    isResizing_ = false;
    update();
}
