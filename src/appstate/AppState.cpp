#include "appstate/AppState.h"

namespace jsoncodec {

Json JsonCodec<AppState>::encode(const AppState& state)
{
    Json object = Json::object();
    JsonCodec<BoardState>::encodeInto(object, state.board);
    JsonCodec<GlobalState>::encodeInto(object, state.global);
    return object;
}

AppState JsonCodec<AppState>::decode(const Json& json)
{
    expectObject(json);
    return { JsonCodec<BoardState>::decodeFrom(json), JsonCodec<GlobalState>::decodeFrom(json) };
}

} // namespace jsoncodec
