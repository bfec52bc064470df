#pragma once

#include "appstate/BoardState.h"
#include "appstate/GlobalState.h"
#include "models/Annotation.h"

#include <QUuid>

#include <vector>

// A copy of everything one save writes, taken on the main thread so that the writer can work
// from it alone on its own thread.
struct SaveContext {
    std::vector<Annotation> annotations;
    QUuid boardId;
    BoardState boardState;
    GlobalState globalState;
};
