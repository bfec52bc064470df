#pragma once

#include <QString>
#include <QUuid>

// A handle of the selection box or of one item's box; none means no handle. For a lone
// selected line or arrow, topLeft stands for its start point and bottomRight for its end.
enum class ResizeHandle {
    none,
    left,
    right,
    top,
    bottom,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

// The corner near which a rotation starts; none means no handle.
enum class RotationHandle { none, topLeft, topRight, bottomLeft, bottomRight };

// The edges of a box that a resize handle moves.
struct ResizeHandleEdges {
    bool minX = false;
    bool maxX = false;
    bool minY = false;
    bool maxY = false;
    bool operator==(const ResizeHandleEdges&) const = default;
};

ResizeHandleEdges movedEdges(ResizeHandle handle);

// The handle's case name ("topLeft"), as the log writes it.
QString caseName(ResizeHandle handle);
QString caseName(RotationHandle handle);

// One handle of one item's own box.
struct ResizeHandleInfo {
    QUuid annotationId;
    ResizeHandle handle = ResizeHandle::none;
    bool operator==(const ResizeHandleInfo&) const = default;
};
