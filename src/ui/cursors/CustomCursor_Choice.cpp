// Which cursor the canvas shows: the first rule that applies decides.

#include "ui/cursors/CustomCursor.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "store/InteractionState.h"
#include "store/SelectionGeometry.h"
#include "store/ZoomManager.h"
#include "ui/widgets/CanvasPanels.h"
#include "utils/RectRules.h"

#include <algorithm>

namespace {

// Serves the gradient's start and end handles, and every resize handle while getSingleLineOrArrow
// gives a result; the two-way arrows of resizeSymbol are not used then.
const QString kMoveSymbol = QStringLiteral("arrow.up.and.down.and.arrow.left.and.right");
const QString kRotateSymbol = QStringLiteral("beziercurve");

// The drag state is read at the moment of the call, so the hand closes or opens only when
// createAndSetCursor runs again after a drag begins or ends.
CanvasCursor::Pointer handCursor(const GestureState& gesture)
{
    return CanvasCursor::standard(gesture.isDragging() ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

CanvasCursor::Pointer symbolCursor(const QString& name)
{
    return CustomCursor::createSFSymbolCursor(name, 1.0);
}

// The upright symbol is fetched first and turned second, because rotateCursor keys its copies by
// the serial of the cursor it is given. The upright picture has to come from the cache for the
// turned copies to be found again.
CanvasCursor::Pointer turned(const QString& name, double angle)
{
    return CustomCursor::rotateCursor(symbolCursor(name), angle);
}

// The symbol of a resize handle; none for no handle.
std::optional<QString> resizeSymbol(ResizeHandle handle)
{
    // There is no default branch, so a compiler that checks switches can point out a handle added
    // later. The return below the switch covers a value outside the enumerators.
    switch (handle) {
    case ResizeHandle::top:
    case ResizeHandle::bottom:
        return QStringLiteral("arrow.up.and.down");
    case ResizeHandle::topRight:
    case ResizeHandle::bottomLeft:
        return QStringLiteral("arrow.down.left.and.arrow.up.right");
    case ResizeHandle::topLeft:
    case ResizeHandle::bottomRight:
        return QStringLiteral("arrow.up.left.and.arrow.down.right");
    case ResizeHandle::left:
    case ResizeHandle::right:
        return QStringLiteral("arrow.left.and.right");
    case ResizeHandle::none:
        return std::nullopt;
    }
    return std::nullopt;
}

// How far a handle's symbol turns when its item is flipped one way only.
double flipTurn(ResizeHandle handle)
{
    // Mirroring along one axis swaps the two diagonals, and a quarter turn changes one diagonal
    // arrow into the other. A half turn leaves a straight two-way arrow looking the same. Example:
    // an item at 30 degrees, flipped one way, gives 120 for topLeft and 210 for left.
    switch (handle) {
    case ResizeHandle::left:
    case ResizeHandle::right:
    case ResizeHandle::top:
    case ResizeHandle::bottom:
        return 180;
    case ResizeHandle::topLeft:
    case ResizeHandle::topRight:
    case ResizeHandle::bottomLeft:
    case ResizeHandle::bottomRight:
        return 90;
    case ResizeHandle::none:
        return 0;
    }
    return 0;
}

// The angle of a rotation handle's corner on one item, by how the item is flipped.
double cornerAngle(RotationHandle corner, bool flippedHorizontally, bool flippedVertically)
{
    // Columns: not flipped, horizontally only, vertically only, both ways.
    static constexpr double angles[4][4] = {
        { 0, 270, 90, 180 }, // topLeft
        { 90, 180, 0, 270 }, // topRight
        { 270, 0, 180, 90 }, // bottomLeft
        { 180, 90, 270, 0 }, // bottomRight
    };
    // The column order must match the table, and the rows must match the switch below. Example:
    // topLeft flipped horizontally only reads angles[0][1], which is 270; flipped both ways it
    // reads angles[0][3], which is 180.
    const int column
        = flippedHorizontally ? (flippedVertically ? 3 : 1) : (flippedVertically ? 2 : 0);
    switch (corner) {
    case RotationHandle::topLeft:
        return angles[0][column];
    case RotationHandle::topRight:
        return angles[1][column];
    case RotationHandle::bottomLeft:
        return angles[2][column];
    case RotationHandle::bottomRight:
        return angles[3][column];
    case RotationHandle::none:
        return 0;
    }
    return 0;
}

// The base angle of the selection box's rotation handle.
double selectionCornerAngle(RotationHandle corner)
{
    // These are the unflipped values of cornerAngle, a quarter turn more for each corner clockwise
    // from topLeft. Flips play no part, since this handle belongs to the selection box and not to
    // one item.
    switch (corner) {
    case RotationHandle::topRight:
        return 90;
    case RotationHandle::bottomLeft:
        return 270;
    case RotationHandle::bottomRight:
        return 180;
    case RotationHandle::topLeft:
    case RotationHandle::none:
        return 0;
    }
    return 0;
}

// How much the one selected item has turned since the rotation began.
double rotationSinceStart(const AnnotationManager& store)
{
    // An empty selection, an item that is gone or one without a stored original all count as no
    // turn, so the caller falls back to the plain corner angle. With several items selected, only
    // the first one the container yields is measured.
    if (store.selectedAnnotations().isEmpty())
        return 0;
    const QUuid id = *store.selectedAnnotations().constBegin();
    const std::optional<Annotation> now = store.getAnnotationById(id);
    if (!now)
        return 0;
    const auto before = std::find_if(store.interaction().originalAnnotations().begin(),
        store.interaction().originalAnnotations().end(),
        [&id](const Annotation& annotation) { return annotation.id == id; });
    if (before == store.interaction().originalAnnotations().end())
        return 0;
    // Example: 20 degrees before and 65 now give 45. The difference is not wrapped: 350 before and
    // 10 now give -340, which looks the same as a turn of 20.
    return now->rotation - before->rotation;
}

// The move tool at a known position: gradient controls, handles, then the selection.
CanvasCursor::Pointer moveToolCursor(const AnnotationManager& store, const GestureState& gesture,
    QPointF position, const std::optional<GradientHitTestResult>& hoveredGradientControl)
{
    // A gradient control is tested before the handles, so it wins where both are reported. Each of
    // its kinds returns at once.
    if (const std::optional<GradientHitTestResult>& control = hoveredGradientControl) {
        switch (control->kind) {
        case GradientHitTestResult::Kind::startHandle:
        case GradientHitTestResult::Kind::endHandle:
            return gesture.isDragging() ? CanvasCursor::standard(Qt::ClosedHandCursor)
                                        : symbolCursor(kMoveSymbol);
        case GradientHitTestResult::Kind::colorStop:
            return handCursor(gesture);
        case GradientHitTestResult::Kind::gradientLine:
            return CustomCursor::createAddStopCursor(control->annotationId, store);
        }
    }
    // While an item is being rotated this rule is skipped, so a resize handle that is still
    // reported cannot replace the rotation symbol chosen further down.
    if (const std::optional<ResizeHandleInfo>& info = gesture.currentAnnotationResizeHandle();
        info && !gesture.isRotating()) {
        const std::optional<Annotation> annotation = store.getAnnotationById(info->annotationId);
        double angle = annotation ? annotation->rotation : 0;
        // The comparison is true when exactly one flip is set. Two flips together equal a half
        // turn, which a two-way arrow does not show, so nothing is added for them.
        if (annotation && annotation->isFlippedHorizontally != annotation->isFlippedVertically)
            angle += flipTurn(info->handle);
        if (store.getSingleLineOrArrow())
            return turned(kMoveSymbol, angle);
        const std::optional<QString> symbol = resizeSymbol(info->handle);
        return symbol ? turned(*symbol, angle) : CanvasCursor::arrow();
    }
    // The pair holds the item's id and the corner. An item turned by 30 degrees and not flipped
    // gives 30 + 90 = 120 at topRight; if the item cannot be found, the corner's unflipped angle
    // is used alone.
    if (const auto& rotation = gesture.currentAnnotationRotationHandle()) {
        const std::optional<Annotation> annotation = store.getAnnotationById(rotation->first);
        const double angle = annotation ? annotation->rotation
                + cornerAngle(rotation->second, annotation->isFlippedHorizontally,
                    annotation->isFlippedVertically)
                                        : cornerAngle(rotation->second, false, false);
        return turned(kRotateSymbol, angle);
    }
    // This is the handle of the selection as a whole, reached only when no single item's handle
    // applied. Its symbol is not turned.
    if (gesture.currentResizeHandle() != ResizeHandle::none) {
        if (store.getSingleLineOrArrow())
            return symbolCursor(kMoveSymbol);
        const std::optional<QString> symbol = resizeSymbol(gesture.currentResizeHandle());
        return symbol ? symbolCursor(*symbol) : CanvasCursor::arrow();
    }
    // The base angle belongs to the corner alone. The turn since the start is added only during a
    // rotation, so that the symbol follows the item as it moves.
    if (store.selectionGeometry().rotationHandle() != RotationHandle::none) {
        double angle = selectionCornerAngle(store.selectionGeometry().rotationHandle());
        if (gesture.isRotating())
            angle += rotationSinceStart(store);
        return turned(kRotateSymbol, angle);
    }
    // Inside the selection's bounds the hand invites a drag, but while a text is being edited the
    // I-beam takes its place. Outside the bounds both cases show the arrow.
    const bool overSelection = RectRules::contains(store.selectedAnnotationsBounds(), position);
    if (!store.currentlyEditingTextAnnotation())
        return overSelection ? handCursor(gesture) : CanvasCursor::arrow();
    return CanvasCursor::standard(overSelection ? Qt::IBeamCursor : Qt::ArrowCursor);
}

// The text tool: the I-beam over the text being edited, else the stick.
CanvasCursor::Pointer textToolCursor(
    const AnnotationManager& store, double zoomScale, QPointF position)
{
    // An id that matches no item falls through to the stick, as does a position outside the edited
    // text.
    if (const std::optional<QUuid>& editing = store.currentlyEditingTextAnnotation()) {
        const std::vector<Annotation>& annotations = store.annotations();
        const auto edited = std::find_if(annotations.begin(), annotations.end(),
            [&editing](const Annotation& annotation) { return annotation.id == *editing; });
        if (edited != annotations.end() && RectRules::contains(edited->bounds, position))
            return CanvasCursor::standard(Qt::IBeamCursor);
    }
    // The font size is multiplied by the zoom so that the stick is as tall as the text will
    // appear: size 16 at zoom 2 asks for 32 points.
    return CustomCursor::createStickCursor(
        store.currentStyle(), store.interaction().currentFontSize() * zoomScale, zoomScale);
}

} // namespace

void CustomCursor::createAndSetCursor(const CanvasPanels& panels,
    const AnnotationManager& annotationManager, const GestureState& gesture,
    const ZoomManager& zoomManager, std::optional<QPointF> cursorPosition,
    const Color& colorUnderCursor,
    const std::optional<GradientHitTestResult>& hoveredGradientControl)
{
    const AnnotationManager& store = annotationManager;
    // Returning before anything is changed keeps the handle's cursor for the whole resize, even
    // when the pointer runs ahead of the handle.
    if (gesture.isResizing())
        return;
    // The palette's hover flag counts only while the palette is shown, so a flag left set on a
    // hidden palette does not take the cursor from the canvas.
    if (panels.isUIHovered() || (panels.isPaletteShown() && panels.isPaletteHovered())) {
        clearCurrent();
        return;
    }
    const double zoomScale = zoomManager.zoomScale();
    // The origin stands in for a missing position in the text tool only; the move tool tests
    // cursorPosition itself and shows the arrow without one.
    const QPointF position = cursorPosition.value_or(QPointF());
    CanvasCursor::Pointer chosen;
    switch (store.currentTool()) {
    case AnnotationType::hand:
        chosen = handCursor(gesture);
        break;
    case AnnotationType::text:
        chosen = textToolCursor(store, zoomScale, position);
        break;
    case AnnotationType::snip:
        chosen = CanvasCursor::standard(Qt::CrossCursor);
        break;
    case AnnotationType::eraser:
        // The window system has no cursor of an item vanishing; the eraser says it best.
        chosen = symbolCursor(QStringLiteral("eraser"));
        break;
    // Colour picking overrides these six tools only; the hand, text, snip and eraser branches
    // never ask for it. A drawing tool's circle shows the stroke as it will look on screen:
    // thickness 3 at zoom 2 gives 6 points.
    case AnnotationType::move:
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
        if (store.isInColorPickMode())
            chosen = createColorPickCursor(colorUnderCursor, zoomScale);
        else if (traitsOf(store.currentTool()).selectsItems)
            chosen = cursorPosition
                ? moveToolCursor(store, gesture, *cursorPosition, hoveredGradientControl)
                : CanvasCursor::arrow();
        else
            chosen = createCircleCursor(
                store.currentStyle(), store.currentStrokeThickness() * zoomScale, zoomScale);
        break;
    }
    setCurrent(chosen);
    set(chosen);
}
