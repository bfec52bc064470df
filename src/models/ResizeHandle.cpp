#include "models/ResizeHandle.h"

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
        return { .minX = true, .minY = true };
    case ResizeHandle::topRight:
        return { .maxX = true, .minY = true };
    case ResizeHandle::bottomLeft:
        return { .minX = true, .maxY = true };
    case ResizeHandle::bottomRight:
        return { .maxX = true, .maxY = true };
    }
    return {};
}
