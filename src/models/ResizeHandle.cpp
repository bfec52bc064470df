/*
 * Maps handle values to the box edges they move and to their case names. Each function is a
 * stateless switch over the enumerators, with a return after it for a value that matches none of
 * them.
 */
#include "models/ResizeHandle.h"

// A side handle sets one flag; a corner sets one x flag and one y flag, so topRight gives maxX and
// minY. Top maps to minY, so y grows downwards here. Opposite edges are never set together.
ResizeHandleEdges movedEdges(ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::none:
        return {};
    case ResizeHandle::left:
        return { .minX = true };
    case ResizeHandle::right:
        return { .maxX = true };
    case ResizeHandle::top:
        return { .minY = true };
    case ResizeHandle::bottom:
        return { .maxY = true };
    case ResizeHandle::topLeft:
        // Designated initializers must keep the declaration order minX, maxX, minY, maxY; flags
        // left out stay false.
        return { .minX = true, .minY = true };
    case ResizeHandle::topRight:
        return { .maxX = true, .minY = true };
    case ResizeHandle::bottomLeft:
        return { .minX = true, .maxY = true };
    case ResizeHandle::bottomRight:
        return { .maxX = true, .maxY = true };
    }
    // An out-of-range value moves no edge, just like none.
    return {};
}

QString caseName(ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::none:
        return QStringLiteral("none");
    case ResizeHandle::left:
        return QStringLiteral("left");
    case ResizeHandle::right:
        return QStringLiteral("right");
    case ResizeHandle::top:
        return QStringLiteral("top");
    case ResizeHandle::bottom:
        return QStringLiteral("bottom");
    case ResizeHandle::topLeft:
        return QStringLiteral("topLeft");
    case ResizeHandle::topRight:
        return QStringLiteral("topRight");
    case ResizeHandle::bottomLeft:
        return QStringLiteral("bottomLeft");
    case ResizeHandle::bottomRight:
        return QStringLiteral("bottomRight");
    }
    return QStringLiteral("none");
}

// Corner names match those of the ResizeHandle overload, so the text alone does not tell the two
// kinds apart.
QString caseName(RotationHandle handle)
{
    switch (handle) {
    case RotationHandle::none:
        return QStringLiteral("none");
    case RotationHandle::topLeft:
        return QStringLiteral("topLeft");
    case RotationHandle::topRight:
        return QStringLiteral("topRight");
    case RotationHandle::bottomLeft:
        return QStringLiteral("bottomLeft");
    case RotationHandle::bottomRight:
        return QStringLiteral("bottomRight");
    }
    return QStringLiteral("none");
}
