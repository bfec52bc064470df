/*
 * Builds painter paths for selection outlines and handles from plain values. Turned squares for
 * both line ends and for a whole item come from addRotatedHandle, which appends to the caller's
 * path, so one path collects all the handles of a shape. The handles of an unturned rectangle are
 * added directly as rectangles.
 */
#include "utils/HandleShapes.h"

#include <array>
#include <cmath>
#include <numbers>

QPainterPath SmoothRectangleShape::path() const
{
    QPainterPath result;
    result.moveTo(rect.left(), rect.top());
    result.lineTo(rect.right(), rect.top());
    result.lineTo(rect.right(), rect.bottom());
    result.lineTo(rect.left(), rect.bottom());
    result.closeSubpath();
    return result;
}

QPainterPath LineShape::path() const
{
    QPainterPath result;
    result.moveTo(startPoint);
    result.lineTo(endPoint);
    return result;
}

void LineArrowHandlesShape::addRotatedHandle(
    QPainterPath& path, QPointF center, double handleSize, double rotation)
{
    const double h = handleSize / 2;
    const double theta = rotation * std::numbers::pi / 180;
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    const std::array<QPointF, 4> offsets { QPointF(-h, -h), QPointF(h, -h), QPointF(h, h),
        QPointF(-h, h) };
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const QPointF& o = offsets[i];
        // The offset is turned first and the centre added after, so the square spins about its own
        // middle. With h = 5 and 90 degrees, (-5, -5) becomes (5, -5): the top-left corner moves
        // to the top right.
        const QPointF corner
            = center + QPointF(o.x() * cosine - o.y() * sine, o.x() * sine + o.y() * cosine);
        // Starting with a move keeps this square from being joined to whatever the path already
        // holds.
        if (i == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
}

QPainterPath LineArrowHandlesShape::path() const
{
    QPainterPath result;
    addRotatedHandle(result, startPoint, handleSize, rotation);
    addRotatedHandle(result, endPoint, handleSize, rotation);
    return result;
}

QPainterPath RectangleHandlesShape::path() const
{
    QPainterPath result;
    const double h = handleSize / 2;
    for (const QPointF& corner :
        { rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() })
        result.addRect(corner.x() - h, corner.y() - h, handleSize, handleSize);
    return result;
}

QPainterPath AllHandlesShape::path() const
{
    QPainterPath result;
    // Corners go in before midpoints, which fixes the order of the subpaths.
    for (const QPointF& point : cornerPoints)
        LineArrowHandlesShape::addRotatedHandle(result, point, handleSize, rotation);
    for (const QPointF& point : midPoints)
        LineArrowHandlesShape::addRotatedHandle(result, point, handleSize, rotation);
    return result;
}
