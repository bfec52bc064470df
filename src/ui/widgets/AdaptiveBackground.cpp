/*
 * Fills a shape with two coats, tint and then material, in colours chosen by the scheme. One flag
 * shared by all plates sets the material's opacity, and the view widget derives its scheme from
 * its palette at each paint.
 */
#include "ui/widgets/AdaptiveBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

bool isBehindBlurred = false;

// The material over the tint: a dark or light plate, translucent over a blurred backdrop.
QColor materialColor(ColorScheme scheme)
{
    QColor material = scheme == ColorScheme::dark ? QColor(30, 30, 32) : QColor(246, 246, 248);
    material.setAlphaF(float(isBehindBlurred ? AdaptiveBackground::blurredMaterialOpacity
                                             : AdaptiveBackground::unblurredMaterialOpacity));
    return material;
}

QColor tintColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(0, 0, 0, 153) : QColor(255, 255, 255, 153);
}

} // namespace

void AdaptiveBackground::setBehindIsBlurred(bool blurred)
{
    // Plates pick up the new value at their next paint; no repaint is requested here.
    isBehindBlurred = blurred;
}

bool AdaptiveBackground::behindIsBlurred()
{
    return isBehindBlurred;
}

void AdaptiveBackground::paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme)
{
    // The tint lets 0.4 of the backdrop through. Under the material that leaves 0.4 × 71/255,
    // about 11%, when blurred and 0.4 × 25/255, about 4%, when not.
    painter.fillPath(shape, tintColor(scheme));
    painter.fillPath(shape, materialColor(scheme));
}

ColorScheme AdaptiveBackground::colorSchemeOf(const QPalette& palette)
{
    // A lightness of exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark
                                                              : ColorScheme::light;
}

QColor AdaptiveBackground::primaryTextColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor AdaptiveBackground::placeholderTextColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 255, 255, 153) : QColor(0, 0, 0, 153);
}

AdaptiveBackgroundView::AdaptiveBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AdaptiveBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath shape;
    shape.addRect(rect());
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(palette()));
}

void AdaptiveBackgroundView::changeEvent(QEvent* event)
{
    // No colour is stored, so a repaint is all that a new palette needs.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
