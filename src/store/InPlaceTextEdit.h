#pragma once

#include "store/InPlaceTextEditing.h"

#include <QString>
#include <QUuid>

class AnnotationManager;
struct Annotation;

// The in-place edit of a text item, worked through the store's operations: opening it, storing
// typed text, closing it, and the undo steps that editing leaves behind on the store's history.
// The store keeps which text is being edited and the session. Main thread only, like the store.
class InPlaceTextEdit : public InPlaceTextEditing {
public:
    explicit InPlaceTextEdit(AnnotationManager& store);

    // Opens the in-place edit of a text item on the board: another open edit is closed first
    // (without selecting it), the item becomes the whole selection and the move tool is active.
    // A turned item is measured again about its centre. Anything but a text on the board is
    // refused with a warning.
    void startEditingText(const Annotation& annotation);
    // Stores a new text and measures the item again (an unturned one keeps its anchor, a turned
    // one its centre; a fixed width or height stays). With registerUndo and a changed text, one
    // undo step goes back to the text before this call; with preserveFocus the edit is opened
    // on the item when it is not the one being edited.
    void updateAnnotationText(const QUuid& annotationId, const QString& text, bool registerUndo,
        bool preserveFocus) override;
    // Ends the in-place edit: an emptied text leaves the board (undo brings it back at its
    // index as it was when the edit began); any other text gets its name from its text and an
    // undo step that opens the edit again. Selects the edited item alone when asked.
    void stopEditingText(bool selectEditedAnnotation) override;
    // Measures the text at that index again about its unchanged centre; no undo step.
    void updateTextBoundsPreservingRotation(qsizetype index);

    // The store's history.
    UndoManager& undoManager() const override;
    void undo() override;
    void redo() override;

private:
    void registerUndoForTextChange(const QUuid& id, const QString& oldText);
    void registerUndoForTextReopen(const QUuid& id, const QString& text);

    AnnotationManager& store_;
};
