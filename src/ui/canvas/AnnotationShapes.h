#pragma once

#include "models/Annotation.h"
#include "ui/canvas/FillArea.h"
#include "utils/TextOutline.h"

#include <QPolygonF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

// How an item's content is painted.
enum class ContentKind {
    nothing, // the tools, a circle without its four points
    strokedPath, // pens, lines, arrows: the path stroked, round caps and joins
    shape, // circles and rectangles: filled when `filled`, then stroked, butt caps, miter joins
    snipImage, // the picture clipped to the path, then the path stroked
    snipPlaceholder, // a faint fill and a red outline of constant width on screen
    text, // the glyph outlines filled
};

// A polyline of the selection outline. A pen stroke's is the item's own points, shared.
struct OutlinePolyline {
    PointList points;
    bool isClosed = false;
};

// The geometry of one item, flattened for one level of detail and kept until the item changes:
// areas to fill rather than paths to stroke, because filling a kept outline is far cheaper
// than stroking again. Read-only once built, so bands of the picture may be
// painted from several threads. Each kind's geometry is decided here and nowhere else.
struct AnnotationShapes {
    ContentKind kind = ContentKind::nothing;
    // The item's path flattened, one polyline per subpath: what a stroke of no width (Qt's
    // thinnest line) and the snip placeholder's outline follow. Empty for a stroke painted
    // from its pieces.
    std::vector<QPolygonF> pathLines;
    // The inside of a closed path (shapes and snips).
    FillArea fillArea;
    // The stroke of the item's thickness, in pieces filled one after the other (none for a
    // thickness of 0). An opaque stroke is cut into short overlapping pieces, which rasterise
    // far faster than one long outline and look the same; a translucent one is one piece, so
    // that its overlaps are painted once.
    std::vector<FillArea> strokePieces;
    // Texts: the glyphs in the text's frame, each filled on its own, and where the frame lies.
    std::vector<FillArea> glyphPieces;
    TextOutline text;
    // The selection outline.
    std::vector<OutlinePolyline> outline;
    // Whether the kind takes resize handles when selected and turned off the right angles.
    bool takesResizeHandles = false;
    // Canvas boxes of what the content paints (a text's glyphs placed in the canvas, a stroke
    // of no width along the path) and of the selection outline.
    QRectF contentBounds;
    QRectF outlineBounds;
    // Roughly the memory the flattened outlines take, in bytes.
    std::size_t memoryBytes = 0;

    // The geometry of the item; curves stay within `tolerance` canvas units of the exact ones.
    // A text is laid out with fonts (main thread) unless its laid-out glyphs are given, as
    // when only the level of detail changes; every other kind may be built on any thread. A
    // long text laid out anew gets only the glyphs that meet `textArea` (canvas), when given
    // (see textOutline); its content bounds are then those of all its glyphs all the same.
    static AnnotationShapes build(const Annotation& annotation, double tolerance,
        const TextOutline* laidOutText = nullptr,
        const std::optional<QRectF>& textArea = std::nullopt);
};
