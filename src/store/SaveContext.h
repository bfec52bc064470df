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
    std::vector<Annotation> annotations;
    QUuid boardId;
    BoardState boardState;
    GlobalState globalState;
    // Taken when the snapshot was captured: the writer never lets an older snapshot replace a
    // newer one that is already on disk.
    quint64 sequence = 0;
};
