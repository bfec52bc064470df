#pragma once

#include "models/Annotation.h"
#include "store/UndoStep.h"

#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;

// The items one operation added to a board (a paste, an AI batch) and what its undo step needs.
struct AddedItems {
    std::optional<QUuid> boardId; // the board they went to
    qsizetype startIndex = 0; // where the first went
    QSet<QUuid> ids;
    std::vector<Annotation> items; // as the last undo took them
    // Set: undo selects it again and redo selects the items. None: the selection is left alone.
    std::optional<QSet<QUuid>> previousSelection;
    bool parksPictures = false; // a picture from outside: its file waits while undone
};

// The ids of the items.
QSet<QUuid> idsOf(const std::vector<Annotation>& annotations);

// Undo takes the added items away by id; redo puts them back at their index (within the list).
// Items added or changed since without a step of their own stay as they are, and neither side
// acts while another board is open.
UndoStep addedItemsStep(AnnotationManager& store, std::shared_ptr<AddedItems> added);
