/*
 * Handles what is drawn above the board's items: the annotation being drawn, the marquee, the
 * selection box, the text being edited, gradient controls, guides and dimension labels. overlayOf
 * turns a scene into an Overlay value, which can be compared with another; overlayRegion,
 * strokeGrowthRegion and paintOverlay then work from such values rather than from the scene. The
 * region and paint methods read overlay_ together with entries_ and indexById_, so the overlay,
 * the entries and the viewport must describe the same moment. What paintOverlay draws has to stay
 * within what overlayRegion reports, so a change to one usually needs the same change in the
 * other.
 */
#include "ui/canvas/CanvasRenderer.h"

#include "models/AnnotationKind.h"
#include "models/StandardColors.h"
#include "ui/canvas/DimensionLabel.h"
#include "ui/canvas/TextCaretView.h"
#include "utils/AnnotationPaths.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kMarqueeFill = [] {
    QColor color = StandardColors::blue.toQColor();
    color.setAlphaF(0.1f);
    return color;
}();

} // namespace

// composedShapes is left out because it is geometry derived from composedText, which is compared.
bool CanvasRenderer::Overlay::operator==(const Overlay& other) const
{
    return current == other.current && marquee == other.marquee
        && selectionBox == other.selectionBox && editedText == other.editedText
        && textCaret == other.textCaret && composedText == other.composedText
        && guides == other.guides && labels == other.labels
        && gradientControls == other.gradientControls;
}

// Reads the overlay still held in overlay_ to reuse its composed geometry, and looks the edited
// text up in entries_, so it needs the entries already synced with the scene.
CanvasRenderer::Overlay CanvasRenderer::overlayOf(const CanvasScene& scene) const
{
    Overlay overlay;
    overlay.current = scene.currentAnnotation;
    if (scene.interaction.selectionRect)
        overlay.marquee = scene.interaction.selectionRect->normalized();
    overlay.selectionBox = SelectionBox::of(scene);
    const std::optional<QUuid>& editing = scene.currentlyEditingTextAnnotation;
    const Annotation* editedText = nullptr;
    // An edited id with no entry leaves editedText, the caret and the composed text all unset, so
    // the later steps draw nothing for it.
    if (editing && indexById_.contains(*editing)) {
        overlay.editedText = editing;
        overlay.textCaret = scene.interaction.textCaret;
        editedText = entries_[indexById_.value(*editing)].annotation.get();
        if (overlay.textCaret && !overlay.textCaret->preedit.isEmpty()) {
            overlay.composedText = TextCaretView::composedText(*editedText, *overlay.textCaret);
            // Building the geometry lays the text out again, so while the composed text stays
            // equal the previous geometry is shared.
            overlay.composedShapes = overlay_.composedText == overlay.composedText
                ? overlay_.composedShapes
                : std::make_shared<const AnnotationShapes>(
                    AnnotationShapes::build(*overlay.composedText, detailTolerance()));
        }
    }
    overlay.guides = SnapGuideLayer::of(scene);
    overlay.gradientControls = GradientControlsLayer::of(scene);
    if (scene.areDimensionLabelsEnabled && !scene.isPresentationModeEnabled) {
        const double zoomScale = scene.viewport.scale();
        if (scene.currentAnnotation) {
            if (auto label = drawnAnnotationLabel(*scene.currentAnnotation, scene.currentTool,
                    scene.interaction.isShiftKeyPressed, zoomScale))
                overlay.labels.push_back(std::move(*label));
        }
        if (editedText) {
            if (auto label = editedTextLabel(*editedText, zoomScale))
                overlay.labels.push_back(std::move(*label));
        }
    }
    return overlay;
}

// Needs overlay_.current to be set. Only isEditing is filled in, so the annotation being drawn
// never shows itself selected, highlighted or hovered.
AnnotationView CanvasRenderer::currentView() const
{
    const Annotation& current = *overlay_.current;
    AnnotationViewState state;
    state.isEditing = stateInputs_.editing == current.id;
    return AnnotationView(
        current, currentShapes_, state, viewport_.scale(), stateInputs_.isPresentationModeEnabled);
}

// Needs composedText to be set; overlayOf sets composedShapes along with it. The state comes from
// the entry the composed text stands in for.
AnnotationView CanvasRenderer::composedTextView(const Entry& editedText) const
{
    return AnnotationView(*overlay_.composedText, *overlay_.composedShapes, editedText.state,
        viewport_.scale(), stateInputs_.isPresentationModeEnabled);
}

QRegion CanvasRenderer::overlayRegion() const
{
    QRegion region;
    if (overlay_.current)
        region += viewRegionOf(currentView().paintBounds());
    if (overlay_.marquee) {
        // One view unit in canvas units: at scale 2 it is 0.5. The outline is that wide and
        // centred on the edge, so only half of it falls outside and the rest is margin.
        const double reach = 1 / viewport_.scale();
        region += viewRegionOf(overlay_.marquee->adjusted(-reach, -reach, reach, reach));
    }
    // For rectangles already in view coordinates. Empty or non-finite ones are skipped, since
    // toAlignedRect converts to integers, which infinity and NaN cannot survive.
    const auto addViewRect = [&](const QRectF& rect) {
        if (rect.isValid() && std::isfinite(rect.x()) && std::isfinite(rect.y())
            && std::isfinite(rect.width()) && std::isfinite(rect.height()))
            region += rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    if (overlay_.selectionBox)
        addViewRect(overlay_.selectionBox->viewBounds(viewport_, appearance_));
    if (overlay_.editedText) {
        if (const auto index = indexById_.constFind(*overlay_.editedText);
            index != indexById_.constEnd()) {
            // paintEntries skips a text being edited, so its whole area belongs to the overlay.
            // The composed text can cover a different area than the entry, hence both are added.
            region += viewRegionOf(entries_[*index].paintBounds);
            if (overlay_.composedText)
                region += viewRegionOf(composedTextView(entries_[*index]).paintBounds());
        }
    }
    addViewRect(overlay_.guides.viewBounds(viewport_, appearance_));
    if (overlay_.gradientControls.annotation)
        region += viewRegionOf(overlay_.gradientControls.canvasBounds());
    for (const CanvasLabel& label : overlay_.labels) {
        addViewRect(DimensionLabel(label.text, appearance_.labelFont, appearance_.colorScheme)
                        .paintBounds(viewport_.canvasToView().map(label.center)));
    }
    return region.intersected(viewport_.viewRect());
}

// Gives the small area to repaint when the only difference is a stroke that grew, or nullopt when
// the change cannot be narrowed that way.
std::optional<QRegion> CanvasRenderer::strokeGrowthRegion(
    const Overlay& before, const Overlay& after) const
{
    if (!before.current || !after.current || !(before.marquee == after.marquee)
        || !(before.selectionBox == after.selectionBox) || before.editedText != after.editedText
        || !(before.guides == after.guides) || !(before.labels == after.labels)
        || !(before.gradientControls == after.gradientControls))
        return std::nullopt;
    const Annotation& old = *before.current;
    const Annotation& now = *after.current;
    // A solid stroke that only gained points at its end changes only its last spans; a
    // gradient is laid into the stroke's whole box, which grows with it.
    if (old.id != now.id || !traitsOf(old.type).isFreehand || !traitsOf(now.type).isFreehand
        || !old.borderStyle.isSolid() || !(old.borderStyle == now.borderStyle)
        || old.thickness != now.thickness || now.points.size() < old.points.size()
        || !std::equal(old.points.begin(), old.points.end(), now.points.begin()))
        return std::nullopt;
    // The old end is included because the curve there can bend once a point follows it. Five old
    // points give 3; with fewer than two, 0 keeps the unsigned subtraction from wrapping.
    const std::size_t firstChangedSpan = old.points.size() >= 2 ? old.points.size() - 2 : 0;
    QRectF changed = smoothPathBounds(now.points, firstChangedSpan);
    const QRectF oldEnd = smoothPathBounds(old.points, firstChangedSpan);
    if (!oldEnd.isNull())
        changed = changed.united(oldEnd);
    // A stroke of a single point may have null bounds; a zero-size rectangle at its last point is
    // then grown by the reach, so a thickness of 6 gives a 6 by 6 box.
    if (changed.isNull() && !now.points.empty())
        changed = QRectF(now.points.back(), QSizeF(0, 0));
    // Half the width lies on each side of the path. A negative or non-finite thickness counts as
    // 0.
    const double reach = std::max(std::isfinite(old.thickness) ? old.thickness : 0.0, 0.0) / 2;
    return viewRegionOf(changed.adjusted(-reach, -reach, reach, reach));
}

// Expects a painter set up for view coordinates. Later steps cover earlier ones, so their order is
// the stacking order, with labels on top.
void CanvasRenderer::paintOverlay(QPainter& painter) const
{
    const QTransform view = painter.worldTransform();
    // Qt applies the left factor first: canvas to view, then whatever transform the painter came
    // with.
    const QTransform canvas = viewport_.canvasToView() * view;
    const double zoomScale = viewport_.scale();
    if (overlay_.current) {
        painter.setWorldTransform(canvas);
        currentView().paint(painter);
    }
    if (overlay_.marquee) {
        painter.setWorldTransform(canvas);
        painter.fillRect(*overlay_.marquee, kMarqueeFill);
        // Dividing by the zoom keeps the outline one view unit wide: at zoom 4 the pen is 0.25
        // canvas units.
        QPen pen(StandardColors::blue.toQColor(), 1 / zoomScale, Qt::SolidLine, Qt::FlatCap,
            Qt::MiterJoin);
        pen.setMiterLimit(10);
        QPainterPath outline;
        outline.addRect(*overlay_.marquee);
        painter.strokePath(outline, pen);
    }
    painter.setWorldTransform(view);
    if (overlay_.selectionBox)
        overlay_.selectionBox->paint(painter, viewport_, appearance_);
    if (overlay_.editedText) {
        const auto index = indexById_.constFind(*overlay_.editedText);
        if (index != indexById_.constEnd() && entries_[*index].shapes) {
            const Entry& entry = entries_[*index];
            painter.setWorldTransform(canvas);
            if (overlay_.composedText)
                composedTextView(entry).paint(painter);
            else
                AnnotationView(*entry.annotation, *entry.shapes, entry.state, zoomScale,
                    stateInputs_.isPresentationModeEnabled)
                    .paint(painter);
            painter.setWorldTransform(view);
        }
        // The caret needs only the annotation and not its geometry, so it is painted even when the
        // entry has no shapes.
        if (index != indexById_.constEnd() && overlay_.textCaret) {
            painter.setWorldTransform(canvas);
            TextCaretView(*entries_[*index].annotation, *overlay_.textCaret)
                .paint(painter, zoomScale);
            painter.setWorldTransform(view);
        }
    }
    if (overlay_.gradientControls.annotation) {
        painter.setWorldTransform(canvas);
        overlay_.gradientControls.paint(painter);
        painter.setWorldTransform(view);
    }
    overlay_.guides.paint(painter, viewport_, appearance_);
    // Only the centre is mapped to the view; the label itself is painted in view coordinates, so
    // its text does not scale with the zoom.
    for (const CanvasLabel& label : overlay_.labels) {
        DimensionLabel(label.text, appearance_.labelFont, appearance_.colorScheme)
            .paint(painter, viewport_.canvasToView().map(label.center));
    }
}
