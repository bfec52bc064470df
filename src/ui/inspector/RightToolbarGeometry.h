#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the inspector panel stands, in window points (origin at the window's top-left corner,
// y downwards), from the window's size W × H (2000 × 1000 without a window), the toolbar width T
// (200 open, 20 closed) and the stored position (x, y): an offset from the default place, whose
// (0, 0) puts the open panel's top-right corner 20 points left of the window's right edge, at
// the top. Open, the panel is 0.9 H tall (plus an 8-point top inset); closed, a 20 × 200 strip
// centred vertically against the right edge, or the left one when left in the left half.
namespace RightToolbarGeometry {

constexpr double collapsedWidth = 20;
constexpr double expandedWidth = 200;
constexpr double rightPadding = 20;
constexpr double collapsedHeight = 200;
constexpr double topInset = 8;
constexpr QPointF defaultPosition { 0, 30 };
constexpr QSizeF noWindowSize { 2000, 1000 };

inline double toolbarWidth(bool isOpen)
{
    return isOpen ? expandedWidth : collapsedWidth;
}
inline double panelHeight(double windowHeight)
{
    return 0.9 * windowHeight;
}

// The horizontal offset X shown for the stored x plus the running drag's: open, held between
// flush left (T − W + 20) and flush right (20); closed, one of the two.
double computeX(double windowWidth, double toolbarWidth, double x, bool isOpen);
// The vertical offset Y shown for the stored y plus the running drag's: open, between 0 and
// H − 0.9 H; closed, (H − 200) / 2.
double computeY(double windowHeight, double toolbarHeight, double y, bool isOpen);
// The panel's frame in the window, its top-right corner at (W − 20 + X, Y).
QRectF panelFrame(QSizeF window, QPointF position, bool isOpen, QPointF drag = {});
// The position stored when a drag of the open (or closed) panel ends with that translation.
QPointF positionAfterDrop(
    QSizeF window, QPointF position, double toolbarWidth, QPointF translation);
// Whether an opening panel may stay at the stored position; false puts it back at the default
// place. Comparisons with a value that is not a number count as false.
bool isPositionAcceptable(QSizeF window, QPointF position);

} // namespace RightToolbarGeometry
