#pragma once

#include <QString>
#include <QUuid>

class UndoManager;

// What the canvas's in-place text editor changes: the text of the item being edited, the end of
// the edit, and the history its undo keys run. InPlaceTextEdit implements it over the store.
// Main thread only, like the store.
class InPlaceTextEditing {
public:
    virtual ~InPlaceTextEditing() = default;

    // Stores a new text and measures the item again; with registerUndo and a changed text, one
    // undo step; with preserveFocus the edit is opened on the item when it is not the one being
    // edited.
    virtual void updateAnnotationText(
        const QUuid& annotationId, const QString& text, bool registerUndo, bool preserveFocus)
        = 0;
    // Ends the in-place edit, selecting the edited item alone when asked.
    virtual void stopEditingText(bool selectEditedAnnotation) = 0;
    virtual UndoManager& undoManager() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
