/*
 * Draws a style as a fixed-size square button that takes no keyboard focus, leaving all painting
 * to StyleSwatch.
 */
#include "ui/inspector/ColorSwatchButton.h"

#include "ui/inspector/StyleSwatch.h"

#include <QPainter>

#include <cmath>

ColorSwatchButton::ColorSwatchButton(const ColorStyle& style, double side, QWidget* parent)
    : QAbstractButton(parent)
    , style_(style)
{
    // Rounded to the nearest pixel, not cut: 21.6 gives 22.
    setFixedSize(int(std::lround(side)), int(std::lround(side)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColorSwatchButton::setStyle(const ColorStyle& style)
{
    style_ = style;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StyleSwatch::paint(painter, QRectF(rect()), style_, palette().color(QPalette::WindowText));
}
