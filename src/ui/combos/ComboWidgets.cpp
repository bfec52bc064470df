/*
 * Builds the small labels, buttons and lines of the combos page, each owned by the parent passed
 * in. Symbols for buttons and labels go through symbolPixmap, which draws them for one colour and
 * one pixel ratio. Both are read when the piece is made, so a later change of palette or screen
 * does not redraw it.
 */
#include "ui/combos/ComboWidgets.h"

#include "ui/widgets/SymbolImages.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace ComboWidgets {

namespace {

QPixmap symbolPixmap(const QString& symbolName, int side, const QColor& color, double ratio)
{
    // An unknown name ends here with a null pixmap, so the icon or label made from it is simply
    // blank.
    if (!SymbolImages::resourcePath(symbolName))
        return QPixmap();
    const QImage image = SymbolImages::render(symbolName, side, color, ratio);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

QIcon symbolIcon(const QString& symbolName, int side, const QColor& color, const QWidget& widget)
{
    return QIcon(symbolPixmap(symbolName, side, color, widget.devicePixelRatioF()));
}

QToolButton* symbolButton(
    const QString& symbolName, const QColor& color, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The parent supplies the pixel ratio, so it must not be null here, nor in symbolLabel.
    button->setIcon(symbolIcon(symbolName, 14, color, *parent));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* textButton(const QString& text, bool prominent, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setDefault(prominent);
    // Without this, a button in a dialog could become the one that Enter presses just by having
    // the focus.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* symbolLabel(const QString& symbolName, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setPixmap(symbolPixmap(symbolName, side, parent->palette().color(QPalette::WindowText),
        parent->devicePixelRatioF()));
    return label;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QColor secondaryColor(const QWidget& widget)
{
    QColor color = widget.palette().color(QPalette::WindowText);
    // Replaces the alpha of the text colour rather than scaling it, so the result is 0.6 even if
    // the palette's colour was translucent.
    color.setAlphaF(0.6);
    return color;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

} // namespace ComboWidgets
