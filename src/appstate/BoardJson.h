#pragma once

// JSON forms of the board and folder records ("boards.json", "folders.json", exported documents):
// objects with exactly the record's fields, every one required on reading.

#include "appstate/JsonConventions.h"
#include "models/Board.h"
#include "models/Folder.h"

namespace jsoncodec {

template <> struct JsonCodec<Board> {
    static Json encode(const Board& board);
    static Board decode(const Json& json);
};

template <> struct JsonCodec<Folder> {
    static Json encode(const Folder& folder);
    static Folder decode(const Json& json);
};

} // namespace jsoncodec
