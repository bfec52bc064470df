#include "ui/settings/InfoButton.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

InfoButton::InfoButton(const QString& infoText, int popoverWidth, QWidget* parent)
    : QToolButton(parent)
    , infoText_(infoText)
    , popoverWidth_(popoverWidth)
{
    setFixedSize(24, 24);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(infoText);
    setAccessibleName(QStringLiteral("More information"));
    connect(this, &QToolButton::clicked, this, &InfoButton::togglePopover);
}

bool InfoButton::isPopoverShown() const
{
    return popover_ && popover_->isVisible();
}

void InfoButton::togglePopover()
{
    if (isPopoverShown()) {
        popover_->close();
        return;
    }
    // A tool window beside the button that closes itself when it is closed, so a second press
    // closes it and the popovers of other rows stay as they are.
    auto* frame = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    auto* label = new QLabel(infoText_, frame);
    label->setWordWrap(true);
    layout->addWidget(label);
    frame->setFixedWidth(popoverWidth_);
    // As high as the text wrapped at that width needs: the size the label asks for by itself is
    // for a width of its own, and a text wrapped to more lines was cut at both ends.
    const int textHeight = frame->heightForWidth(popoverWidth_);
    if (textHeight > 0)
        frame->setFixedHeight(textHeight);
    else
        frame->adjustSize();
    const QPoint anchor = mapToGlobal(QPoint(0, height() / 2));
    frame->move(anchor.x() - frame->width() - 4, anchor.y() - frame->height() / 2);
    popover_ = frame;
    frame->show();
}

void InfoButton::hideEvent(QHideEvent* event)
{
    QToolButton::hideEvent(event);
    if (isPopoverShown())
        popover_->close();
}

void InfoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(underMouse() ? 0.8 : 0.5);
    const QRectF circle = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setPen(QPen(secondary, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    QFont letter = font();
    letter.setBold(true);
    letter.setPointSizeF(8);
    painter.setFont(letter);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
}
