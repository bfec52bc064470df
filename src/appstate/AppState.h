#pragma once

#include "appstate/BoardState.h"
#include "appstate/GlobalState.h"
#include "appstate/JsonConventions.h"

// The older single-file form: the members of a board state and of the global state side by side
// in one JSON object. Only the older reader of a board's state file still reads it.
struct AppState {
    BoardState board;
    GlobalState global;

    bool operator==(const AppState&) const = default;
};

namespace jsoncodec {

template <> struct JsonCodec<AppState> {
    static Json encode(const AppState& state);
    static AppState decode(const Json& json);
};

} // namespace jsoncodec
