#pragma once

#include "store/UndoStep.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <vector>

class SelectionGeometry;
class SelectionGeometryBoard;

// An item's id and its bounds at one moment: the undo record of a move that lines items up.
struct AnnotationPosition {
    QUuid id;
    QRectF bounds;
};
using PositionList = std::vector<AnnotationPosition>;

// Undo translates each listed item still on the board back to the origin of its old bounds,
// redo to that of its new ones. Sizes and the selection are never touched; the action only goes
// to the log.
UndoStep alignmentStep(SelectionGeometry& geometry, SelectionGeometryBoard& board,
    PositionList oldPositions, PositionList newPositions, const QString& action);
