#pragma once

#include "appstate/BoardState.h"
#include "appstate/GlobalState.h"
#include "models/Annotation.h"

#include <QUuid>
#include <QtGlobal>

#include <vector>

// A copy of everything one save writes, taken on the main thread so that the writer can work
// from it alone on its own thread.
struct SaveContext {
    // The board's items; their stored forms are made from these by the writer (storedBoardState).
    std::vector<Annotation> annotations;
    QUuid boardId;
    // The board state but for its items, which it may leave out.
    BoardState boardState;
    GlobalState globalState;
    // Taken when the snapshot was captured: the writer never lets an older snapshot replace a
    // newer one that is already on disk.
    quint64 sequence = 0;
};

// The stored forms of the items, in order. Any thread: it works on the copies alone.
std::vector<SerializableAnnotation> storedItems(const std::vector<Annotation>& annotations);
// The board state the context writes: its board state with the items' stored forms. Any thread.
BoardState storedBoardState(const SaveContext& context);
