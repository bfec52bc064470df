/*
 * Maps a board's stored state to JSON through one member table, then filters the annotations once
 * the whole object has been read.
 */
#include "appstate/BoardState.h"

#include "appstate/JsonMembers.h"

namespace jsoncodec {

namespace {

constexpr MemberTable boardStateMembers { std::array {
    member<&BoardState::annotations>("annotations"),
    member<&BoardState::backgroundColor>("backgroundColor"),
    member<&BoardState::isBackgroundEnabled>("isBackgroundEnabled"),
    member<&BoardState::zoomScale>("zoomScale"),
    member<&BoardState::zoomOffset>("zoomOffset"),
    member<&BoardState::blackboardColor>("blackboardColor"),
} };

} // namespace

void JsonCodec<BoardState>::write(JsonWriter& out, const BoardState& state)
{
    boardStateMembers.write(out, state);
}

BoardState JsonCodec<BoardState>::read(JsonReader& in)
{
    BoardState state;
    boardStateMembers.read(in, state);
    // One check object sees the items in order. std::erase_if keeps the order of the rest and
    // returns the number removed: of five items with two refused, three stay and itemsLeftOut is
    // 2.
    StoredRangeCheck withinRange;
    state.itemsLeftOut = std::erase_if(state.annotations,
        [&withinRange](const SerializableAnnotation& item) { return !withinRange(item); });
    return state;
}

} // namespace jsoncodec
