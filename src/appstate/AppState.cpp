/*
 * Keeps the board and the global state in one flat JSON object; where both encode the same key,
 * the global value wins.
 */
#include "appstate/AppState.h"

namespace jsoncodec {

Json JsonCodec<AppState>::encode(const AppState& state)
{
    Json object = encodeValue(state.board);
    object.update(encodeValue(state.global));
    return object;
}

AppState JsonCodec<AppState>::decode(const Json& json)
{
    expectObject(json);
    return { decodeValue<BoardState>(json), decodeValue<GlobalState>(json) };
}

} // namespace jsoncodec
