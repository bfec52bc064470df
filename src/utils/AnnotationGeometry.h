#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "utils/PointExtent.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <vector>

class TextMeasurer;

// Where items lie: their axis-aligned bounds, the four corners of their turned box, and the
// box of several. Pure functions of the items; a text is measured synchronously with the given
// measurer. Callers store bounds before obbPoints: the turned box is built from stored bounds.

// The box around the points, origin and size each rounded to 0.01 (the size as a difference,
// not from rounded edges); the zero rectangle without points.
QRectF calculateExactBounds(const std::vector<QPointF>& points);

// The points turned by `degrees` about `center` and each rounded to 0.01, written into `turned`
// (which may be `points` itself), and their exact bounds, in one pass.
QRectF turnPointsInto(const std::vector<QPointF>& points, QPointF center, double degrees,
    std::vector<QPointF>& turned);

// A rectangle or snip: with four or more points (its turned corners) the unrounded box around
// them, otherwise the exact bounds.
QRectF calculateRectangleBounds(const Annotation& annotation);

// The box around the points grown by half the thickness on every side, unrounded; the zero
// rectangle without points.
QRectF calculateDefaultBounds(const std::vector<QPointF>& points, double thickness);

// An item's bounds by its kind, except that a text is not measured but boxed like a tool.
QRectF calculateDefaultBounds(const Annotation& annotation);

// An item's bounds by its kind: strokes and ellipses from their points (thickness not
// included), rectangles and snips by calculateRectangleBounds, a text by measuring it at its
// first point, the tools by their default bounds.
QRectF calculateBounds(const Annotation& annotation, const TextMeasurer& measurer);

// The bounds of an item about to be made from these points: every shape by its exact bounds,
// a text by measuring an empty text of font size 3 × thickness at the first point, the tools
// by their default bounds.
QRectF calculateBounds(AnnotationType type, const std::vector<QPointF>& points, double thickness,
    const TextMeasurer& measurer);

// The union of the stored bounds of the items, the first one's alone for one, the zero
// rectangle for none.
QRectF calculateSelectionBounds(const std::vector<Annotation>& annotations);

// The four corners of an item's turned box, top-left, top-right, bottom-right, bottom-left of
// the unturned box. A line or arrow gets a band at least 20 wide along it.
std::vector<QPointF> calculateOBBPoints(const Annotation& annotation);
// The same corners written into `corners`, reusing its storage; `corners` may be the item's
// own obbPoints.
void calculateOBBPointsInto(const Annotation& annotation, std::vector<QPointF>& corners);

// The turn at which a picture item's content is drawn, after the mirroring its flags ask for.
// Unmirrored, its stored turn. Mirrored, its frame carries the turn: a mirror (a flip, or a
// handle dragged across the opposite side) reverses the order of its corners and leaves the
// stored turn half a turn from the mirrored picture's, or not, depending on how it was made;
// the side from the first corner to the second runs along the picture's top edge, backwards
// when mirrored left to right.
double pictureContentTurn(const Annotation& annotation);

// The turn to store for an unmirrored item whose points are its four corners: the given turn,
// or half a turn from it, whichever lies along the side from its first corner to its second.
// Such a picture is drawn at its stored turn; a plain handle dragged across an item keeps its
// turn while it reverses the corners, so the mirror that undoes it must not trust the turn.
// Other items, and mirrored ones, keep the given turn.
double turnAlongFirstSide(const Annotation& annotation, double turn);

// Moves the item's points, bounds and turned corners by the offset.
void translateAnnotation(Annotation& annotation, QPointF offset);

// The bounds and turned corners an item gets when its board is opened: recomputed from its
// points by its kind, except for a text, which keeps its stored box and corners.
void recomputeOpenedGeometry(Annotation& annotation, const TextMeasurer& measurer);

// The running box of the selected items, gathered item by item (in any order, or in parts that
// are then united): around the points of shapes and strokes (no thickness) and the turned
// corners of texts; the zero rectangle when nothing added has any.
class SelectionExtent {
public:
    void add(const Annotation& annotation);
    void unite(const SelectionExtent& other);
    QRectF rect() const;

private:
    PointExtent extent_;
};

// The box of the selected items (see SelectionExtent).
QRectF calculateSelectedAnnotationsBounds(
    const std::vector<Annotation>& annotations, const QSet<QUuid>& selectedIds);
// The same box over the selected items already found, each once (in any order).
QRectF calculateSelectedAnnotationsBounds(const std::vector<const Annotation*>& selectedItems);
