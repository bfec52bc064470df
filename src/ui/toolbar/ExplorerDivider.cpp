/*
 * Draws the line between the two explorers and turns a vertical drag on it into a new split ratio.
 * A press only notes where it began, and the first move past the threshold starts the drag. From
 * then on a move reads the ratio, shifts it and stores it through the two functions given at
 * construction, so the widget keeps no ratio itself. Release and hiding both end in endDrag, which
 * clears the state the mouse handlers share.
 */
#include "ui/toolbar/ExplorerDivider.h"

#include "store/UIManager.h"
#include "ui/layers/SidebarGeometry.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LeftToolbarView::ExplorerDivider::ExplorerDivider(UIManager& uiManager, std::function<double()> ratio,
    std::function<void(double)> setRatio, double availableHeight, QWidget* parent)
    : QWidget(parent)
    , uiManager_(uiManager)
    , ratio_(std::move(ratio))
    , setRatio_(std::move(setRatio))
    , availableHeight_(availableHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeVerCursor);
    setFixedHeight(int(height));
}

// Dividing by 0.85 turns the content height back into a window height: 850 available gives a
// window 1000 high.
double LeftToolbarView::ExplorerDivider::dividedRatio(double ratio, double dy) const
{
    // The content height a is 0.85 of the window's height.
    const SidebarGeometry geometry(QSizeF(0, availableHeight_ / 0.85), 0, QPointF(), true);
    return geometry.dividerRatio(ratio, dy);
}

double LeftToolbarView::ExplorerDivider::lineOpacity() const
{
    return isDragging_ ? 0.5 : isHovering_ ? 0.3 : 0.15;
}

void LeftToolbarView::ExplorerDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor gray(142, 142, 147);
    gray.setAlphaF(float(lineOpacity()));
    painter.fillRect(QRectF(0, height / 2 - 0.5, width(), 1), gray);
}

void LeftToolbarView::ExplorerDivider::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    isHovering_ = true;
    update();
}

void LeftToolbarView::ExplorerDivider::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    isHovering_ = false;
    update();
}

// A widget hidden in mid-drag may get no release; without endDrag here isDividerResizing would
// stay on.
void LeftToolbarView::ExplorerDivider::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    isHovering_ = false;
    endDrag();
}

void LeftToolbarView::ExplorerDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    pressY_ = event->globalPosition().y();
    followedY_ = *pressY_;
    event->accept();
}

void LeftToolbarView::ExplorerDivider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressY_ || !(event->buttons() & Qt::LeftButton))
        return;
    const double y = event->globalPosition().y();
    if (!isDragging_) {
        // followedY_ still holds the press point, so the move that passes the threshold takes in
        // the whole distance: after a press at 300, a move to 301 does nothing and one to 303
        // shifts the split by 3.
        if (std::abs(y - *pressY_) < dragThreshold)
            return;
        isDragging_ = true;
        uiManager_.setIsDividerResizing(true);
        update();
    }
    // Only the movement the divider has not followed yet moves it.
    setRatio_(dividedRatio(ratio_(), y - followedY_));
    followedY_ = y;
}

void LeftToolbarView::ExplorerDivider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void LeftToolbarView::ExplorerDivider::endDrag()
{
    pressY_.reset();
    // A press that never became a drag stops here, since it never turned the resizing flag on.
    if (!isDragging_)
        return;
    isDragging_ = false;
    uiManager_.setIsDividerResizing(false);
    update();
}
