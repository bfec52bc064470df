#include "ui/widgets/CommandTooltip.h"

#include "ui/widgets/KeyCapsView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int horizontalInset = 10;
constexpr int verticalInset = 8;
constexpr double dividerHeight = 12;
constexpr double dividerSpace = 4;

} // namespace

CommandTooltip::CommandTooltip(
    const QString& commandName, const std::optional<Keybinding>& keyBinding, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Laid out by hand: a layout would let the label choose a narrower width than its text
    // needs, which wraps short names mid-phrase.
    int x = horizontalInset;
    int contentHeight = 0;
    if (keyBinding && !keyBinding->isEmpty()) {
        keyCaps_ = new KeyCapsView(*keyBinding, this);
        keyCaps_->resize(keyCaps_->sizeHint());
        contentHeight = keyCaps_->height();
        x += keyCaps_->width();
        divider_ = QRectF(x + dividerSpace, 0, 1, dividerHeight);
        x += int(dividerSpace * 2 + 1);
    }
    name_ = new QLabel(commandName, this);
    // 12 of the same units as the tooltip's 250 and its insets: a 12-point font would be a
    // third larger at the usual 96 dots per inch, and wrap names that fit.
    QFont nameFont = name_->font();
    nameFont.setPixelSize(12);
    name_->setFont(nameFont);
    name_->setTextFormat(Qt::PlainText);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line when it fits; otherwise wrapped between words within the room that is left.
    const int room = maximumWidth - horizontalInset - x;
    const int oneLine = int(std::ceil(QFontMetricsF(nameFont).horizontalAdvance(commandName)));
    const int nameWidth = std::min(oneLine, room);
    name_->setWordWrap(oneLine > room);
    const int nameHeight
        = oneLine > room ? name_->heightForWidth(nameWidth) : name_->sizeHint().height();
    contentHeight = std::max(contentHeight, nameHeight);
    name_->setGeometry(x, verticalInset + (contentHeight - nameHeight) / 2, nameWidth, nameHeight);
    if (keyCaps_) {
        keyCaps_->move(
            horizontalInset, verticalInset + (contentHeight - keyCaps_->height()) / 2);
        divider_.moveTop(verticalInset + (contentHeight - dividerHeight) / 2.0);
    }
    setFixedSize(x + nameWidth + horizontalInset, contentHeight + 2 * verticalInset);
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
    if (!divider_.isEmpty()) {
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.25);
        painter.fillRect(divider_, line);
    }
}
