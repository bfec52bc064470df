// The in-place text edit: opening it, storing typed text, closing it, and the undo steps that
// editing leaves behind.

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <cmath>

namespace {

// Runs one in-place text edit at a time, tracked by the id of the text being edited and by a
// session that remembers its text properties from the start. Opening an edit first closes the one
// before it. Typed text passes through a single update that re-measures the box, anchor and
// corners before storing the item. Closing copies the text into the item's name and either removes
// an emptied text or leaves an undo step that opens it again. The undo steps call these same
// methods, so undo and redo also open or close the editor.
QString optionalIdText(const std::optional<QUuid>& id)
{
    return id ? uuidString(*id) : QStringLiteral("nil");
}

// A stored width or height that is NaN or infinite counts as no fixed size, so the measured one is
// used.
std::optional<double> finiteValue(const std::optional<double>& value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

} // namespace

void AnnotationManager::startEditingText(const Annotation& annotation)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Starting to edit text for annotation:" << uuidString(annotation.id);
    if (!traitsOf(annotation.type).holdsText) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Attempted to edit non-text annotation:" << uuidString(annotation.id);
        return;
    }
    if (!containsAnnotation(annotation.id)) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Attempted to edit text for non-existent annotation:"
            << uuidString(annotation.id);
        return;
    }
    // Also true when the same text is already being edited: that edit is closed and a new one
    // begins, with a fresh starting state.
    if (currentlyEditingTextAnnotation_) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Stopping previous text editing session for:"
            << uuidString(*currentlyEditingTextAnnotation_);
        stopEditingText(false);
    }
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Setting up text editing for annotation:" << uuidString(annotation.id);

    // The close above may have removed the item when its text was empty.
    const std::optional<qsizetype> index = indexOfAnnotation(annotation.id);
    // If the item is gone, the caller's copy supplies the session's starting properties and the
    // re-measuring below is skipped.
    const Annotation& stored = index ? annotations_[size_t(*index)] : annotation;
    beginTextEditingSession(TextEditingSession {
        annotation.id, stored.textProperties.value_or(defaultTextProperties()) });
    // Before the selection, so that its change handler does not close this edit.
    setCurrentlyEditingTextAnnotation(annotation.id);
    setSelectedAnnotations({ annotation.id });
    assignCurrentTool(AnnotationType::move);
    // Only a turned text is re-measured on opening, and around its centre, so the box grows or
    // shrinks evenly on both sides.
    if (index && !isZeroOrFullTurn(annotations_[size_t(*index)].rotation))
        updateTextBoundsPreservingRotation(*index);
}

void AnnotationManager::updateAnnotationText(
    const QUuid& annotationId, const QString& text, bool registerUndo, bool preserveFocus)
{
    // Called at every keystroke: no line here, as even the text's length, step by step, would
    // tell what was typed.
    const std::optional<qsizetype> index = indexOfAnnotation(annotationId);
    if (!index || !traitsOf(annotations_[size_t(*index)].type).holdsText) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Cannot find text annotation:" << uuidString(annotationId);
        return;
    }
    Annotation changed = annotations_[size_t(*index)];
    if (changed.points.empty()) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Text annotation has no anchor point:" << uuidString(annotationId);
        return;
    }
    const QString oldText = changed.textProperties ? changed.textProperties->text : QString();
    const bool wasEditing = currentlyEditingTextAnnotation_ == annotationId;
    const QPointF center = RectRules::standardized(changed.bounds).center();
    const QPointF anchor = changed.points.front();

    if (changed.textProperties) {
        changed.textProperties->text = text;
    } else {
        TextProperties created;
        created.text = text;
        created.fontSize = currentFontSize_;
        created.fontFamily = currentFontFamily_;
        changed.textProperties = created;
    }
    const TextProperties& properties = *changed.textProperties;
    const QRectF measured = calculateTextBounds(*textMeasurer_, anchor, properties,
        changed.isFlippedHorizontally, changed.isFlippedVertically);
    // An unturned box is used as measured from its anchor; a turned one is laid around the old
    // centre. With centre x 150 and a measured width of 80, the left edge lands at 110.
    QRectF box = measured;
    if (!isZeroOrFullTurn(changed.rotation))
        box = QRectF(center.x() - measured.width() / 2, center.y() - measured.height() / 2,
            measured.width(), measured.height());
    if (const std::optional<double> width = finiteValue(properties.width))
        box.setWidth(*width);
    // On a vertically flipped text a fixed height runs upwards from the anchor: anchor y 200 and
    // height 50 give a top of 150.
    if (const std::optional<double> height = finiteValue(properties.height)) {
        if (changed.isFlippedVertically)
            box.moveTop(anchor.y() - *height);
        box.setHeight(*height);
    }
    changed.bounds = box;
    // The anchor is derived again from the final box, after any fixed size is applied, since
    // alignment and flips decide which point of the box it is.
    changed.points = { textBoxAnchor(
        box, properties.alignment, changed.isFlippedHorizontally, changed.isFlippedVertically) };
    // A turned text's anchor turns with its box, as everywhere else.
    normalizeTextAnchorPoint(changed);
    changed.obbPoints = calculateOBBPoints(changed);
    updateAnnotation(annotationId, [&changed](Annotation& annotation) { annotation = changed; });
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);

    // This is how undo reopens the editor. The text is stored first, so the new session takes it
    // as its starting state.
    if (preserveFocus && !wasEditing)
        startEditingText(changed);
    // Unchanged text leaves no step. Coming after startEditingText, this step lies on top of the
    // steps left by closing another edit.
    if (registerUndo && text != oldText) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Registering undo for the text update of" << uuidString(annotationId);
        registerUndoForTextChange(annotationId, oldText);
    }
}

void AnnotationManager::stopEditingText(bool selectEditedAnnotation)
{
    const std::optional<QUuid> editedId = currentlyEditingTextAnnotation_;
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Stopping text editing for:" << optionalIdText(editedId);
    if (editedId) {
        const std::optional<qsizetype> index = indexOfAnnotation(*editedId);
        if (index && annotations_[size_t(*index)].textProperties) {
            const QString finalText = annotations_[size_t(*index)].textProperties->text;
            qCDebug(lcAnnotationManager) << "⚠️ Capturing final text state before exit";
            updateAnnotation(
                *editedId, [&finalText](Annotation& annotation) { annotation.name = finalText; });
        }
    }

    // Looked up by the session's own id, not editedId: the id decides the name and the selection,
    // the session decides between removal and a reopen step.
    const std::optional<qsizetype> sessionIndex
        = textEditingSession_ ? indexOfAnnotation(textEditingSession_->id) : std::nullopt;
    if (sessionIndex) {
        const Annotation& edited = annotations_[size_t(*sessionIndex)];
        const TextProperties properties = edited.textProperties.value_or(defaultTextProperties());
        if (properties.text.isEmpty()) {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Text annotation emptied, removing:" << uuidString(edited.id);
            // Copied before the removal, because edited refers to an element of annotations_ that
            // the removal takes away.
            Annotation removed = edited;
            removeAnnotation(*sessionIndex);
            // Undo brings it back as it was when the edit began.
            removed.textProperties = textEditingSession_->initialTextProperties;
            // Measured again, as the stored box was last fitted to empty text.
            removed.bounds = calculateBounds(removed, *textMeasurer_);
            removed.obbPoints = calculateOBBPoints(removed);
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Registering undo for empty text annotation removal";
            registerUndoForAnnotationDeletion(removed, *sessionIndex);
        } else {
            registerUndoForTextReopen(edited.id, properties.text);
        }
    } else {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Failed to find text annotation being edited";
    }

    if (editedId) {
        if (selectEditedAnnotation) {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Selecting annotation after editing:" << uuidString(*editedId);
            // While the id is still the edited one, so that the selection does not close again.
            setSelectedAnnotations({ *editedId });
        } else {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Not selecting annotation after editing";
        }
        setCurrentlyEditingTextAnnotation(std::nullopt);
    }
    // Cleared only now, because the removal above still reads the starting properties from it.
    textEditingSession_.reset();
    if (!traitsOf(currentTool_).selectsItems)
        assignCurrentTool(AnnotationType::move);
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// Lays the newly measured size around the old centre: a box from x 100 to 200 that becomes 140
// wide runs from 80 to 220. A bad index, a non-text item or a missing anchor changes nothing.
void AnnotationManager::updateTextBoundsPreservingRotation(qsizetype index)
{
    if (index < 0 || index >= qsizetype(annotations_.size()))
        return;
    Annotation changed = annotations_[size_t(index)];
    if (!traitsOf(changed.type).holdsText || changed.points.empty())
        return;
    const QPointF center = RectRules::standardized(changed.bounds).center();
    const TextProperties properties = changed.textProperties.value_or(defaultTextProperties());
    const QRectF measured = calculateTextBounds(*textMeasurer_, changed.points.front(), properties,
        changed.isFlippedHorizontally, changed.isFlippedVertically);
    double width = measured.width();
    double height = measured.height();
    if (changed.textProperties) {
        width = finiteValue(properties.width).value_or(width);
        height = finiteValue(properties.height).value_or(height);
    }
    changed.bounds = QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
    changed.obbPoints = calculateOBBPoints(changed);
    normalizeTextAnchorPoint(changed);
    updateAnnotation(changed.id, [&changed](Annotation& annotation) { annotation = changed; });
}

// When "ab" became "abc", undo stores "ab" and, finding "abc" in place, registers a step that
// carries "abc". If the item is gone, the call only logs and the chain ends.
void AnnotationManager::registerUndoForTextChange(const QUuid& id, const QString& oldText)
{
    // Undoing stores the old text with a step of its own, which becomes the redo.
    undoManager_->registerUndo(
        this, [this, id, oldText] { updateAnnotationText(id, oldText, true, true); });
}

// Undo passes the text that is already stored, so updateAnnotationText adds no change step and
// just opens the editor.
void AnnotationManager::registerUndoForTextReopen(const QUuid& id, const QString& text)
{
    // Closing again as the redo registers a new re-open step.
    registerUndoRepeatedOnRedo(
        *undoManager_, this, [this, id, text] { updateAnnotationText(id, text, true, true); },
        [this] { stopEditingText(true); });
}
