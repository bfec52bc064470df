#pragma once

#include "models/Annotation.h"
#include "store/UndoStep.h"

#include <QString>
#include <QUuid>

#include <vector>

class SelectionGeometryBoard;

// The paint order of items, as their ids from the bottom up.
using IdOrder = std::vector<QUuid>;

IdOrder idOrderOf(const std::vector<Annotation>& annotations);

// Undo puts the items into the order before the change, redo into the order after it. Each side
// arranges the items named in its order into that order, within the places those items hold
// then, keeping their current values: other items (added since) keep their places, and ids no
// longer on the board are passed over.
UndoStep reorderStep(
    SelectionGeometryBoard& board, IdOrder before, IdOrder after, const QString& actionName);
