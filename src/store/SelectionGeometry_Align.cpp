// Moving the selected items into line: centring on the screen, aligning centres and edges, and
// distributing with equal gaps. All work on the items' stored bounds and record position lists,
// so undo and redo only translate.

#include "store/SelectionGeometry.h"

#include "platform/NumberFormatting.h"
#include "store/AlignmentStep.h"
#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Misplacements below this many canvas points count as already in place.
constexpr double alignmentTolerance = 1.0;

// Keeps only each item's id and bounds, in the order of the list given. Since every entry carries
// its id, a list in sorted order can stand beside one in paint order.
PositionList positionsOf(const std::vector<Annotation>& annotations)
{
    PositionList positions;
    positions.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        positions.push_back({ annotation.id, annotation.bounds });
    return positions;
}

// One axis of a rectangle, so that each operation is written once for both directions.
struct Axis {
    // The direction measured and moved along: Qt::Horizontal reads and shifts x, Qt::Vertical
    // reads and shifts y.
    Qt::Orientation orientation;

    double min(const QRectF& rect) const
    {
        // The rectangle is standardized here and in max, so both ends are read from the same form
        // of the box and mid and length can be built from them.
        const QRectF box = RectRules::standardized(rect);
        return orientation == Qt::Horizontal ? box.left() : box.top();
    }
    double max(const QRectF& rect) const
    {
        const QRectF box = RectRules::standardized(rect);
        return orientation == Qt::Horizontal ? box.right() : box.bottom();
    }
    double mid(const QRectF& rect) const { return (min(rect) + max(rect)) / 2; }
    double length(const QRectF& rect) const { return max(rect) - min(rect); }
    // The other coordinate stays 0, so an operation on one axis leaves the items' places on the
    // other unchanged.
    QPointF offset(double distance) const
    {
        return orientation == Qt::Horizontal ? QPointF(distance, 0) : QPointF(0, distance);
    }
    const char* word() const
    {
        return orientation == Qt::Horizontal ? "horizontally" : "vertically";
    }
};

// Used for the numbers in log messages only; no position is computed from it.
QString text(double value)
{
    return roundTripText(value);
}

} // namespace

// Shifts each item by what offsetFor returns for its bounds, then records the whole move as one
// undo step. The items must be the current selection, because the new positions are read from the
// selection afterwards. offsetFor is called only during the loop, so it may refer to the caller's
// locals.
void SelectionGeometry::moveAndRecordAlignment(const std::vector<Annotation>& items,
    const std::function<QPointF(const QRectF&)>& offsetFor, const QString& action)
{
    // Taken before the loop, from the caller's copies, because the board's items change as they
    // are moved.
    PositionList oldPositions = positionsOf(items);
    {
        // The inner block ends the batch before the new positions are read and the step is
        // registered, so the moves make one publication however many items there are.
        const SelectionGeometryBoard::Batch batch(board_);
        for (const Annotation& item : items) {
            // Reads the item afresh, so the offset comes from the bounds it has at this moment; an
            // id the board no longer has is skipped.
            const std::optional<Annotation> current = board_.getAnnotationById(item.id);
            if (current)
                moveAnnotation(*current, offsetFor(current->bounds));
        }
    }
    registerUndoForAlignment(
        std::move(oldPositions), positionsOf(board_.selectedAnnotationsInPaintOrder()), action);
}

// Records moves that have already been made and moves nothing itself, so callers must finish their
// writes before they gather newPositions.
void SelectionGeometry::registerUndoForAlignment(
    PositionList oldPositions, PositionList newPositions, const QString& action)
{
    board_.registerUndoStep(
        alignmentStep(*this, board_, std::move(oldPositions), std::move(newPositions), action));
    qCDebug(lcAnnotationManager).noquote() << "Registered undo for" << action;
}

// The middle of the screen the overlay window is on, in that window's own coordinates. Empty when
// there is no window or the window has no screen.
std::optional<QPointF> SelectionGeometry::screenCentreInWindow() const
{
    const QWindow* window = board_.overlayWindow();
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    // The conversion to QRectF matters: for a 1920 by 1080 screen at the origin its centre is
    // (960, 540), while the integer QRect gives (959, 539). Screen geometry is global, hence the
    // mapping into the window.
    return window->mapFromGlobal(QRectF(screen->geometry()).center());
}

void SelectionGeometry::centerSelectedAnnotationsVertically()
{
    centerSelectedAnnotations(Qt::Vertical);
}

void SelectionGeometry::centerSelectedAnnotationsHorizontally()
{
    centerSelectedAnnotations(Qt::Horizontal);
}

// Moves the selection as one block: a single offset is worked out from the box around all items,
// so their arrangement among themselves is kept.
void SelectionGeometry::centerSelectedAnnotations(Qt::Orientation movement)
{
    // Vertical centring moves the block along y, onto the screen centre's y.
    const bool vertical = movement == Qt::Vertical;
    const char* word = vertical ? "vertical" : "horizontal";
    if (board_.selectedAnnotations().isEmpty()) {
        qCDebug(lcAnnotationManager).noquote()
            << "No annotations selected for" << word << "centering";
        return;
    }
    const std::vector<Annotation> selected = board_.selectedAnnotationsInPaintOrder();
    const QRectF box = calculateSelectionBounds(selected);
    const std::optional<QPointF> centre = screenCentreInWindow();
    if (!centre) {
        qCWarning(lcAnnotationManager) << "Could not get window or screen for centering";
        return;
    }
    const Axis axis { movement };
    const double target = vertical ? centre->y() : centre->x();
    qCDebug(lcAnnotationManager).noquote()
        << "Centering" << selected.size() << "annotations" << axis.word()
        << (vertical ? "at Y:" : "at X:") << text(target);
    // Tests the block's middle, not each item's. A block that is near enough returns here, so no
    // undo step is recorded for a move nobody would see.
    if (std::abs(axis.mid(box) - target) < alignmentTolerance) {
        qCDebug(lcAnnotationManager).noquote()
            << "Block of annotations is already centered" << axis.word();
        return;
    }
    // With the block's middle at 300 and the target at 960, every item moves by 660.
    const QPointF offset = axis.offset(target - axis.mid(box));
    moveAndRecordAlignment(
        selected, [offset](const QRectF&) { return offset; },
        vertical ? QStringLiteral("Vertical Centering") : QStringLiteral("Horizontal Centering"));
}

void SelectionGeometry::alignSelectedAnnotationsVertically()
{
    alignSelectedAnnotationCentres(Qt::Vertical);
}

void SelectionGeometry::alignSelectedAnnotationsHorizontally()
{
    alignSelectedAnnotationCentres(Qt::Horizontal);
}

// Brings each item's centre onto the middle of the selection's box. The parameter names the line
// the centres end up on, not the direction of movement, which is why the axis below is the
// opposite one.
void SelectionGeometry::alignSelectedAnnotationCentres(Qt::Orientation line)
{
    // Centres on one vertical line: the items move along x.
    const bool vertical = line == Qt::Vertical;
    const char* word = vertical ? "vertical" : "horizontal";
    if (board_.selectedAnnotations().isEmpty()) {
        qCDebug(lcAnnotationManager).noquote()
            << "No annotations selected for" << word << "alignment";
        return;
    }
    const std::vector<Annotation> selected = board_.selectedAnnotationsInPaintOrder();
    const Axis axis { vertical ? Qt::Horizontal : Qt::Vertical };
    // Fixed before anything moves, and taken from the box rather than from the average of the
    // centres: a box from 0 to 100 gives 50 wherever the items lie inside it.
    const double target = axis.mid(calculateSelectionBounds(selected));
    qCDebug(lcAnnotationManager).noquote()
        << "Aligning" << selected.size() << "annotations"
        << (vertical ? "vertically at X:" : "horizontally at Y:") << text(target);
    // Also true for an empty list, so a selection whose ids are all gone from the board ends here
    // without an undo step.
    const bool aligned = std::all_of(selected.begin(), selected.end(), [&](const Annotation& a) {
        return std::abs(axis.mid(a.bounds) - target) < alignmentTolerance;
    });
    if (aligned) {
        qCDebug(lcAnnotationManager).noquote()
            << "Annotations are already aligned" << (vertical ? "vertically" : "horizontally");
        return;
    }
    moveAndRecordAlignment(
        selected,
        [axis, target](const QRectF& bounds) {
            // The item's new near edge minus its present one. For a target of 50 and bounds from
            // 10 to 30, this is 50 - 10 - 10 = 30, which puts the item at 40 to 60.
            return axis.offset(target - axis.length(bounds) / 2 - axis.min(bounds));
        },
        vertical ? QStringLiteral("Vertical Alignment") : QStringLiteral("Horizontal Alignment"));
}

void SelectionGeometry::distributeSelectedAnnotationsHorizontally()
{
    distributeSelectedAnnotations(Qt::Horizontal);
}

void SelectionGeometry::distributeSelectedAnnotationsVertically()
{
    distributeSelectedAnnotations(Qt::Vertical);
}

// Keeps the first and last items where they are and spaces those between them so that all gaps are
// equal. Items from 0 to 10, 12 to 22 and 50 to 60 leave a gap of (50 - 10 - 10) / 2 = 15, so the
// middle one moves to 25.
void SelectionGeometry::distributeSelectedAnnotations(Qt::Orientation orientation)
{
    const Axis axis { orientation };
    if (board_.selectedAnnotations().size() < 3) {
        qCDebug(lcAnnotationManager).noquote()
            << "Need at least 3 annotations to distribute" << axis.word();
        return;
    }
    // The check above counts ids, this list holds the items found for them, so its size has to be
    // checked again.
    std::vector<Annotation> sorted = board_.selectedAnnotationsInPaintOrder();
    if (sorted.size() < 3) {
        // Selected ids of items no longer on the board leave too few to space.
        qCDebug(lcAnnotationManager).noquote()
            << "Need at least 3 annotations on the board to distribute" << axis.word();
        return;
    }
    // Orders by near edge; the stable sort lets items that start at the same place keep their
    // paint order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Annotation& a, const Annotation& b) {
        return axis.min(a.bounds) < axis.min(b.bounds);
    });
    // Both are references into sorted, which must not be reordered or resized from here on. The
    // trailing item is the one that starts last, not necessarily the one that reaches furthest.
    const Annotation& leading = sorted.front();
    const Annotation& trailing = sorted.back();
    double middleLength = 0;
    for (size_t i = 1; i + 1 < sorted.size(); ++i)
        middleLength += axis.length(sorted[i].bounds);
    // n items have n - 1 gaps; the size checks above make the divisor at least 2.
    const double gap = (axis.min(trailing.bounds) - axis.max(leading.bounds) - middleLength)
        / double(sorted.size() - 1);
    // A negative gap would make neighbours overlap, so nothing is moved. A gap of exactly 0 is
    // accepted and sets the items edge to edge.
    if (gap < 0) {
        qCDebug(lcAnnotationManager).noquote()
            << "Not enough space to distribute objects" << axis.word();
        return;
    }

    bool placed = true;
    // Walks the present layout, measuring each middle item from the actual far edge of the one
    // before it, and stops at the first that is out of place.
    double edge = axis.max(leading.bounds);
    for (size_t i = 1; i + 1 < sorted.size(); ++i) {
        if (std::abs(axis.min(sorted[i].bounds) - (edge + gap)) > alignmentTolerance) {
            placed = false;
            break;
        }
        edge = axis.max(sorted[i].bounds);
    }
    if (placed) {
        qCDebug(lcAnnotationManager).noquote()
            << "Annotations are already evenly distributed" << axis.word();
        return;
    }

    const std::vector<Annotation> middle(sorted.begin() + 1, sorted.end() - 1);
    double next = axis.max(leading.bounds) + gap;
    // Covers the two end items as well, though they stay put, so that the old list spans the same
    // selection as the new one.
    PositionList oldPositions = positionsOf(sorted);
    {
        const SelectionGeometryBoard::Batch batch(board_);
        for (const Annotation& item : middle) {
            const std::optional<Annotation> current = board_.getAnnotationById(item.id);
            if (!current)
                continue;
            // next is where this item's near edge belongs, so the offset is the distance from its
            // present near edge.
            moveAnnotation(*current, axis.offset(next - axis.min(current->bounds)));
            // Advances by the item's length and one gap. An item skipped above does not advance
            // it, so it takes up no room.
            next += axis.length(current->bounds) + gap;
        }
    }
    const bool horizontal = orientation == Qt::Horizontal;
    registerUndoForAlignment(std::move(oldPositions),
        positionsOf(board_.selectedAnnotationsInPaintOrder()),
        horizontal ? QStringLiteral("Horizontal Distribution")
                   : QStringLiteral("Vertical Distribution"));
    qCDebug(lcAnnotationManager).noquote() << "Distributed" << sorted.size() << "annotations"
                                           << axis.word() << "with gap:" << text(gap);
}

void SelectionGeometry::alignSelectedAnnotationsLeft()
{
    alignSelectedAnnotationsToEdge(Edge::left);
}

void SelectionGeometry::alignSelectedAnnotationsRight()
{
    alignSelectedAnnotationsToEdge(Edge::right);
}

void SelectionGeometry::alignSelectedAnnotationsTop()
{
    alignSelectedAnnotationsToEdge(Edge::top);
}

void SelectionGeometry::alignSelectedAnnotationsBottom()
{
    alignSelectedAnnotationsToEdge(Edge::bottom);
}

// Moves each item so that its chosen edge meets the same edge of the selection's box; the item
// that already reaches that edge stays in place.
void SelectionGeometry::alignSelectedAnnotationsToEdge(Edge edge)
{
    struct EdgeRule {
        const char* word;
        const char* action;
        Qt::Orientation orientation;
        bool isMaximum;
    };
    // Indexed by the numeric value of Edge, so the rows must stay in the order of its enumerators.
    static constexpr EdgeRule rules[] = {
        { "left", "Left Alignment", Qt::Horizontal, false },
        { "right", "Right Alignment", Qt::Horizontal, true },
        { "top", "Top Alignment", Qt::Vertical, false },
        { "bottom", "Bottom Alignment", Qt::Vertical, true },
    };
    const EdgeRule& rule = rules[int(edge)];
    const Axis axis { rule.orientation };
    const auto edgeOf = [&](const QRectF& bounds) {
        return rule.isMaximum ? axis.max(bounds) : axis.min(bounds);
    };

    if (board_.selectedAnnotations().isEmpty()) {
        qCDebug(lcAnnotationManager).noquote()
            << "No annotations selected for" << rule.word << "alignment";
        return;
    }
    const std::vector<Annotation> selected = board_.selectedAnnotationsInPaintOrder();
    // An empty list gets 0 as a placeholder; the check below then finds nothing out of place and
    // returns.
    const double reference = selected.empty() ? 0 : edgeOf(calculateSelectionBounds(selected));
    qCDebug(lcAnnotationManager).noquote() << "Aligning" << selected.size() << "annotations to"
                                           << rule.word << "edge:" << text(reference);
    const bool aligned = std::all_of(selected.begin(), selected.end(), [&](const Annotation& a) {
        return std::abs(edgeOf(a.bounds) - reference) < alignmentTolerance;
    });
    if (aligned) {
        qCDebug(lcAnnotationManager).noquote()
            << "Annotations are already aligned to the" << rule.word;
        return;
    }
    // With the box's right edge at 120, an item ending at 80 moves by 40. The lambda copies
    // edgeOf, which itself refers to rule and axis here; that holds because the call finishes
    // before this method returns.
    moveAndRecordAlignment(
        selected,
        [axis, edgeOf, reference](
            const QRectF& bounds) { return axis.offset(reference - edgeOf(bounds)); },
        QString::fromUtf8(rule.action));
}
