#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"
#include "store/UndoStep.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

class AnnotationManager;

// Steps for edits of items that stay on the board: the caller has made the edit and hands over
// the values before and after it; each side puts its values back by id, every item keeping its
// place in the paint order. A side that ends a run of value previews is handed it as
// endPreviewRun, as the run is the store's own.

// Writes the stored values back over the items with their ids, one publication in all; each
// item keeps its place, and a later entry for the same id wins.
void restoreItems(AnnotationManager& store, const std::vector<Annotation>& items);

// A group edit (a drag, a value from a command): undo keeps the selection of that moment and
// redo selects it again; shapes, texts and colours are refreshed.
UndoStep groupChangeStep(AnnotationManager& store, std::vector<Annotation> originalItems,
    std::vector<Annotation> modifiedItems, QString actionName, std::function<void()> endPreviewRun);

// An edit of the selected items: texts, shapes and colours are refreshed after each side.
UndoStep selectedItemsChangeStep(AnnotationManager& store,
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations,
    std::function<void()> endPreviewRun);

// A change of the current style and of some items' colours: each side sets its style and then
// runs its restore.
UndoStep colorStyleChangeStep(AnnotationManager& store, const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::function<void()> restoreOriginals,
    std::function<void()> restoreModifieds);

// A change of the selection: each side selects its ids still on the board, keeping only those
// from then on; the step ends once neither side selects anything.
UndoStep selectionChangeStep(
    AnnotationManager& store, const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection);
