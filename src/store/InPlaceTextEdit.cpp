// The in-place text edit: opening it, storing typed text, closing it, and the undo steps that
// editing leaves behind.

#include "store/InPlaceTextEdit.h"

#include "store/AnnotationManager.h"
#include "store/InteractionState.h"

#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ItemRemoval.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <cmath>

namespace {

QString editedIdText(const std::optional<QUuid>& id)
{
    return id ? uuidString(*id) : QStringLiteral("nil");
}

// A missing, infinite or NaN extent all become nullopt, so callers fall back to the measured size
// with a plain value check. Without it a NaN height would reach the box and spread to the anchor
// and corner points computed from it.
std::optional<double> finiteExtent(const std::optional<double>& value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

} // namespace

InPlaceTextEdit::InPlaceTextEdit(AnnotationManager& store)
    : store_(store)
{
}

UndoManager& InPlaceTextEdit::undoManager() const
{
    return store_.undoManager();
}

void InPlaceTextEdit::undo()
{
    store_.undo();
}

void InPlaceTextEdit::redo()
{
    store_.redo();
}

// The argument supplies the id and type for the checks; the properties come from the stored item
// when there is one, since the caller's copy may be older. Both refusals come before the close, so
// a rejected call leaves an open edit untouched.
void InPlaceTextEdit::startEditingText(const Annotation& annotation)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Starting to edit text for annotation:" << uuidString(annotation.id);
    if (!traitsOf(annotation.type).holdsText) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Attempted to edit non-text annotation:" << uuidString(annotation.id);
        return;
    }
    if (!store_.containsAnnotation(annotation.id)) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Attempted to edit text for non-existent annotation:"
            << uuidString(annotation.id);
        return;
    }
    if (const std::optional<QUuid>& editing = store_.currentlyEditingTextAnnotation()) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Stopping previous text editing session for:" << uuidString(*editing);
        // This also runs when the same item is opened again: its edit is closed and a new session
        // starts from the text as it now stands. The close can remove an item and so shift
        // indexes, which is why the index is looked up only afterwards.
        stopEditingText(false);
    }
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Setting up text editing for annotation:" << uuidString(annotation.id);

    // The close above may have removed the item when its text was empty.
    const std::optional<qsizetype> index = store_.indexOfAnnotation(annotation.id);
    const Annotation& stored = index ? store_.annotations()[size_t(*index)] : annotation;
    // The session holds the properties from before any typing. If the text ends up empty,
    // stopEditingText puts them back into the removed item, so undo does not bring back an empty
    // text.
    store_.interaction().beginTextEditingSession(TextEditingSession {
        annotation.id, stored.textProperties.value_or(defaultTextProperties()) });
    // Before the selection, so that its change handler does not close this edit.
    store_.setCurrentlyEditingTextAnnotation(annotation.id);
    store_.setSelectedAnnotations({ annotation.id });
    store_.assignCurrentTool(AnnotationType::move);
    if (index && !isZeroOrFullTurn(store_.annotations()[size_t(*index)].rotation))
        updateTextBoundsPreservingRotation(*index);
}

void InPlaceTextEdit::updateAnnotationText(
    const QUuid& annotationId, const QString& text, bool registerUndo, bool preserveFocus)
{
    // Called at every keystroke: no line here, as even the text's length, step by step, would
    // tell what was typed.
    const std::optional<qsizetype> index = store_.indexOfAnnotation(annotationId);
    if (!index || !traitsOf(store_.annotations()[size_t(*index)].type).holdsText) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Cannot find text annotation:" << uuidString(annotationId);
        return;
    }
    // All changes are made on a copy and written back in one updateAnnotation call, so the text,
    // box, anchor and corner points reach the store together and not half updated.
    Annotation changed = store_.annotations()[size_t(*index)];
    // Measuring starts from the first point, and front() on an empty list is undefined, so such an
    // item is refused before anything is changed.
    if (changed.points.empty()) {
        qCWarning(lcAnnotationManager).noquote()
            << "⚠️ Text annotation has no anchor point:" << uuidString(annotationId);
        return;
    }
    // Read before the new text is written. An item without text properties counts as having the
    // empty text, so storing an empty text in it registers no undo step.
    const QString oldText = changed.textProperties ? changed.textProperties->text : QString();
    const bool wasEditing = store_.currentlyEditingTextAnnotation() == annotationId;
    const QPointF center = RectRules::standardized(changed.bounds).center();
    const QPointF anchor = changed.points.front();

    if (changed.textProperties) {
        changed.textProperties->text = text;
    } else {
        TextProperties created;
        created.text = text;
        created.fontSize = store_.interaction().currentFontSize();
        created.fontFamily = store_.currentFontFamily();
        changed.textProperties = created;
    }
    const TextProperties& properties = *changed.textProperties;
    const QRectF measured = calculateTextBounds(store_.textMeasurer(), anchor, properties,
        changed.isFlippedHorizontally, changed.isFlippedVertically);
    QRectF box = measured;
    // A turned box is laid around its old centre, as growing it from a corner would make the item
    // drift while typing. With the centre at (100, 50) and a measured size of 80 by 20, the box
    // starts at (60, 40).
    if (!isZeroOrFullTurn(changed.rotation))
        box = QRectF(center.x() - measured.width() / 2, center.y() - measured.height() / 2,
            measured.width(), measured.height());
    if (const std::optional<double> width = fixedTextWidth(properties))
        box.setWidth(*width);
    if (const std::optional<double> height = finiteExtent(properties.height)) {
        // A vertically flipped text lies above its anchor, so the top is placed first and
        // setHeight then extends the box down to the anchor. With the anchor at y 200 and a height
        // of 50, the top goes to 150 and the bottom stays at 200.
        if (changed.isFlippedVertically)
            box.moveTop(anchor.y() - *height);
        box.setHeight(*height);
    }
    changed.bounds = box;
    // The anchor is derived from the final box, after any fixed width or height, because the next
    // call measures from this point again.
    changed.points = { textBoxAnchor(
        box, properties.alignment, changed.isFlippedHorizontally, changed.isFlippedVertically) };
    // A turned text's anchor turns with its box, as everywhere else.
    normalizeTextAnchorPoint(changed);
    changed.obbPoints = calculateOBBPoints(changed);
    store_.updateAnnotation(
        annotationId, [&changed](Annotation& annotation) { annotation = changed; });
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);

    // The new text must be in the store by now, as startEditingText reads the stored item for its
    // session. Undo and redo steps rely on this branch to open the edit again.
    if (preserveFocus && !wasEditing)
        startEditingText(changed);
    // Registered last, since opening the edit above may close another one, which registers a step
    // of its own.
    if (registerUndo && text != oldText) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Registering undo for the text update of" << uuidString(annotationId);
        registerUndoForTextChange(annotationId, oldText);
    }
}

void InPlaceTextEdit::stopEditingText(bool selectEditedAnnotation)
{
    // Held by value, so the id stays usable through the calls below, including the one that clears
    // it in the store.
    const std::optional<QUuid> editedId = store_.currentlyEditingTextAnnotation();
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Stopping text editing for:" << editedIdText(editedId);
    if (editedId) {
        const std::optional<qsizetype> index = store_.indexOfAnnotation(*editedId);
        if (index && store_.annotations()[size_t(*index)].textProperties) {
            const QString finalText = store_.annotations()[size_t(*index)].textProperties->text;
            qCDebug(lcAnnotationManager) << "⚠️ Capturing final text state before exit";
            store_.updateAnnotation(
                *editedId, [&finalText](Annotation& annotation) { annotation.name = finalText; });
        }
    }

    // A reference to the state's own session, not a copy: dropTextEditingSession may run only
    // after the removal branch has read the initial properties from it.
    const std::optional<TextEditingSession>& session = store_.interaction().textEditingSession();
    const std::optional<qsizetype> sessionIndex
        = session ? store_.indexOfAnnotation(session->id) : std::nullopt;
    if (sessionIndex) {
        const Annotation& edited = store_.annotations()[size_t(*sessionIndex)];
        const TextProperties properties = edited.textProperties.value_or(defaultTextProperties());
        // Only a text of length zero removes the item; one made of spaces stays on the board and
        // gets a re-open step.
        if (properties.text.isEmpty()) {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Text annotation emptied, removing:" << uuidString(edited.id);
            // Copied before the removal, as the edited reference points into the store's list and
            // must not be used once the item is gone.
            Annotation removed = edited;
            store_.removeAnnotation(*sessionIndex);
            // Undo brings it back as it was when the edit began.
            removed.textProperties = session->initialTextProperties;
            // The stored box was measured for the empty text, so it is computed again for the
            // restored properties, and the corner points after it.
            removed.bounds = calculateBounds(removed, store_.textMeasurer());
            removed.obbPoints = calculateOBBPoints(removed);
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Registering undo for empty text annotation removal";
            ItemRemoval(store_).registerUndoForAnnotationDeletion(removed, *sessionIndex);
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
            store_.setSelectedAnnotations({ *editedId });
        } else {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Not selecting annotation after editing";
        }
        store_.setCurrentlyEditingTextAnnotation(std::nullopt);
    }
    // Dropped even when no item matched it, so an old session cannot carry over into the next
    // edit.
    store_.interaction().dropTextEditingSession();
    // A tool that can select items is kept; any other gives way to the move tool.
    if (!traitsOf(store_.currentTool()).selectsItems)
        store_.assignCurrentTool(AnnotationType::move);
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void InPlaceTextEdit::updateTextBoundsPreservingRotation(qsizetype index)
{
    if (index < 0 || index >= qsizetype(store_.annotations().size()))
        return;
    Annotation changed = store_.annotations()[size_t(index)];
    if (!traitsOf(changed.type).holdsText || changed.points.empty())
        return;
    const QPointF center = RectRules::standardized(changed.bounds).center();
    const TextProperties properties = changed.textProperties.value_or(defaultTextProperties());
    const QRectF measured = calculateTextBounds(store_.textMeasurer(), changed.points.front(),
        properties, changed.isFlippedHorizontally, changed.isFlippedVertically);
    double width = measured.width();
    double height = measured.height();
    // A fixed width or height replaces the measured one before the box is laid out, so the centre
    // holds for fixed sizes too. A box from (10, 20) to (110, 60) has its centre at (60, 40); a
    // new size of 80 by 30 puts its corner at (20, 25).
    if (changed.textProperties) {
        width = fixedTextWidth(properties).value_or(width);
        height = finiteExtent(properties.height).value_or(height);
    }
    changed.bounds = QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
    changed.obbPoints = calculateOBBPoints(changed);
    normalizeTextAnchorPoint(changed);
    store_.updateAnnotation(
        changed.id, [&changed](Annotation& annotation) { annotation = changed; });
}

void InPlaceTextEdit::registerUndoForTextChange(const QUuid& id, const QString& oldText)
{
    // Undoing stores the old text with a step of its own, which becomes the redo.
    AnnotationManager& store = store_;
    // The handler captures the store and not this object, which may be a temporary like the one
    // made inside it. After "ab" becomes "abc", the step holds "ab"; undoing it finds "abc" as the
    // old text and registers that in turn.
    store.undoManager().registerUndo(&store, [&store, id, oldText] {
        InPlaceTextEdit(store).updateAnnotationText(id, oldText, true, true);
    });
}

void InPlaceTextEdit::registerUndoForTextReopen(const QUuid& id, const QString& text)
{
    // Closing again as the redo registers a new re-open step.
    AnnotationManager& store = store_;
    // While the stored text still equals the captured one, the undo adds no text step and merely
    // opens the edit through preserveFocus. The redo closes it and selects the item.
    registerUndoRepeatedOnRedo(
        store.undoManager(), &store,
        [&store, id, text] { InPlaceTextEdit(store).updateAnnotationText(id, text, true, true); },
        [&store] { InPlaceTextEdit(store).stopEditingText(true); });
}
