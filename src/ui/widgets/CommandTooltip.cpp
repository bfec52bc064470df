#include "ui/widgets/CommandTooltip.h"

#include "ui/widgets/KeyCapsView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

CommandTooltip::CommandTooltip(
    const QString& commandName, const std::optional<Keybinding>& keyBinding, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(0);
    if (keyBinding && !keyBinding->isEmpty()) {
        keyCaps_ = new KeyCapsView(*keyBinding, this);
        layout->addWidget(keyCaps_, 0, Qt::AlignVCenter);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(12);
        divider->setContentsMargins(0, 0, 0, 0);
        layout->addSpacing(4);
        layout->addWidget(divider, 0, Qt::AlignVCenter);
        layout->addSpacing(4);
    }
    name_ = new QLabel(commandName, this);
    QFont nameFont = name_->font();
    nameFont.setPointSizeF(12);
    name_->setFont(nameFont);
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(name_, 1);
    setMaximumWidth(maximumWidth);
    // Wrapped text gets its height from the width it is given.
    name_->setMaximumWidth(maximumWidth - 20 - (keyCaps_ ? keyCaps_->sizeHint().width() + 9 : 0));
}

double CommandTooltip::verticalShift(const QString& commandName)
{
    return std::min(double(commandName.size()) / 1.5, 15.0);
}

ActiveTooltip CommandTooltip::make(
    const QString& commandName, const std::optional<Keybinding>& keyBinding, QPointF anchor)
{
    ActiveTooltip tooltip;
    tooltip.makeContent
        = [commandName, keyBinding] { return new CommandTooltip(commandName, keyBinding); };
    tooltip.position = anchor;
    tooltip.contentOffset = QPointF(0, verticalShift(commandName));
    return tooltip;
}

void CommandTooltip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Window));
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.1);
    painter.strokePath(shape, QPen(outline, 0.5));
}
