#pragma once

// JSON forms of the board and folder records ("boards.json", "folders.json", exported documents):
// objects with exactly the record's fields, every one required on reading.

#include "appstate/JsonConventions.h"
#include "models/Board.h"
#include "models/Folder.h"

namespace jsoncodec {

template <> struct JsonCodec<Board> {
    static void write(JsonWriter& out, const Board& board);
    static Board read(JsonReader& in);
};

template <> struct JsonCodec<Folder> {
    static void write(JsonWriter& out, const Folder& folder);
    static Folder read(JsonReader& in);
};

} // namespace jsoncodec
