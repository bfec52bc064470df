#pragma once

#include <QPointF>
#include <QUuid>

#include <optional>

// Which rule produced a guide.
enum class SnapGuideType { alignment, spacing, equidistant };

// A guide line shown while items are moved, resized or drawn. A line guide runs along x
// (isHorizontal: at y = position from x = startPoint to x = endPoint) or along y (at
// x = position from y = startPoint to y = endPoint); a direct guide is the segment from
// startPointXY to endPointXY, whatever its line fields say. Guides are rebuilt on every drag
// step, so each one gets a new id.
struct SnapGuide {
    QUuid id = QUuid::createUuid();
    bool isHorizontal = false;
    double position = 0;
    double startPoint = 0;
    double endPoint = 0;
    SnapGuideType guideType = SnapGuideType::alignment;
    std::optional<double> measurement; // a length label in canvas points, rounded to 0.01
    std::optional<QPointF> startPointXY;
    std::optional<QPointF> endPointXY;
    bool isDirect = false;

    // An edge or centre line: no length label, no points.
    static SnapGuide alignmentGuide(
        bool isHorizontal, double position, double startPoint, double endPoint);
    // A line labelled with the equal gap on each side of the moved item.
    static SnapGuide equidistantGuide(
        bool isHorizontal, double position, double startPoint, double endPoint, double measurement);
    // A segment across one of several equal gaps; isHorizontal tells gaps along y from gaps
    // along x.
    static SnapGuide spacingGuide(
        bool isHorizontal, QPointF start, QPointF end, double measurement);
};
