#include "ui/window/OverlayWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

OverlayWindow::OverlayWindow(QWidget* parent)
    : QWidget(parent, overlayFlags)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Lumivo"));
}

void OverlayWindow::setContentView(QWidget* contentView)
{
    if (contentView_ == contentView)
        return;
    delete contentView_;
    contentView_ = contentView;
    if (contentView_) {
        contentView_->setParent(this);
        contentView_->setGeometry(rect());
        contentView_->show();
    }
}

void OverlayWindow::setBackdrop(QImage picture)
{
    backdrop_ = std::move(picture);
    update();
}

void OverlayWindow::setTransparentForInput(bool transparent)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, transparent);
    // QWidget::setWindowFlags would hide and recreate a shown window; the native window takes
    // the flag in place.
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
}

bool OverlayWindow::isTransparentForInput() const
{
    if (const QWindow* handle = windowHandle())
        return handle->flags().testFlag(Qt::WindowTransparentForInput);
    return windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (backdrop_.isNull())
        painter.fillRect(event->rect(), Qt::transparent);
    else
        painter.drawImage(rect(), backdrop_);
}

void OverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (contentView_)
        contentView_->setGeometry(rect());
}

void OverlayWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        emit resignedKey();
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void OverlayWindow::enterEvent(QEnterEvent* event)
{
    event->accept();
}

void OverlayWindow::leaveEvent(QEvent* event)
{
    event->accept();
}
