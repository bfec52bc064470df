#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"

#include <QSet>
#include <QString>
#include <QUuid>

class SelectionGeometry;

// What the layers panel changes on the open board: the selection its rows make, the highlight
// of a hovered row, an item's name, the removal of the selected items, the tool, and the paint
// order through the selection's geometry. The palette's layer page and an item's context menu
// select through it too. The annotation store implements it; they read the board through
// AnnotationReader. Main thread only, like the store.
class LayerEditing {
public:
    virtual ~LayerEditing() = default;

    virtual void selectAnnotation(const Annotation& annotation) = 0;
    virtual void addToSelectedAnnotations(const Annotation& annotation) = 0;
    virtual void toggleAnnotationSelection(const Annotation& annotation) = 0;
    virtual void clearSelection() = 0;
    virtual void setSelectedAnnotations(QSet<QUuid> ids) = 0;
    // One undoable selection change; undo restores the old set (minus items gone since).
    virtual void registerUndoForSelection(
        const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection)
        = 0;
    virtual void setHighlightedAnnotations(QSet<QUuid> ids) = 0;
    // Gives the item the name as it stands, without an undo step; false when no item has the id.
    virtual bool renameAnnotation(const QUuid& id, const QString& name) = 0;
    // Removes the selected items and empties the selection, as one step.
    virtual void deleteSelectedAnnotations() = 0;
    virtual void setCurrentTool(AnnotationType tool, bool filled) = 0;
    // Moving items in the paint order.
    virtual SelectionGeometry& selectionGeometry() = 0;
};
