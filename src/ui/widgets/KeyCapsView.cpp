/*
 * Turns a shortcut into a row of chips. Measuring and painting share one chip font and one width
 * rule, so the size hint matches what is drawn.
 */
#include "ui/widgets/KeyCapsView.h"

#include "models/ShortcutText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int chipPadding = 5;
constexpr int chipSpacing = 3;
constexpr int chipHeight = 18;
constexpr double chipRadius = 4;

} // namespace

KeyCapsView::KeyCapsView(const Keybinding& keybinding, QWidget* parent)
    : QWidget(parent)
{
    setKeybinding(keybinding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCapsView::setKeybinding(const Keybinding& keybinding)
{
    setKeyCaps(shortcutKeyCaps(keybinding));
}

void KeyCapsView::setKeyCaps(const QStringList& caps)
{
    if (caps == caps_)
        return;
    caps_ = caps;
    updateGeometry();
    // Needed besides updateGeometry: new texts can take the same room as the old ones and must
    // still be redrawn.
    update();
}

QFont KeyCapsView::chipFont() const
{
    QFont chip = font();
    chip.setPointSizeF(10);
    return chip;
}

int KeyCapsView::chipWidth(const QString& cap) const
{
    // At least as wide as high, so a short text gets a square chip: a text 7 wide would need 17
    // and gets 18, one 30 wide gets 40.
    return std::max(chipHeight, QFontMetrics(chipFont()).horizontalAdvance(cap) + 2 * chipPadding);
}

QSize KeyCapsView::sizeHint() const
{
    if (caps_.isEmpty())
        return QSize(0, 0);
    int width = 0;
    for (const QString& cap : caps_)
        width += chipWidth(cap) + chipSpacing;
    // The loop adds a gap after each chip, and the last is taken off: chips of 18 and 40 give 61.
    return QSize(width - chipSpacing, chipHeight);
}

void KeyCapsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chipFont());
    const QColor text = palette().color(QPalette::WindowText);
    QColor fill = text;
    fill.setAlphaF(0.1);
    QColor border = text;
    border.setAlphaF(0.25);
    int x = 0;
    const int y = (height() - chipHeight) / 2;
    for (const QString& cap : caps_) {
        // Drawn half a pixel in, so that the border, centred on its outline, stays within the
        // chip's own width.
        const QRectF chip(x + 0.5, y + 0.5, chipWidth(cap) - 1, chipHeight - 1);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(chip, chipRadius, chipRadius);
        painter.setPen(text);
        painter.drawText(chip, Qt::AlignCenter, cap);
        x += chipWidth(cap) + chipSpacing;
    }
}
