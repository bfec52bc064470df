#include "appstate/BoardState.h"

namespace jsoncodec {

Json JsonCodec<BoardState>::encode(const BoardState& state)
{
    Json object = Json::object();
    encodeInto(object, state);
    return object;
}

BoardState JsonCodec<BoardState>::decode(const Json& json)
{
    return decodeFrom(expectObject(json));
}

void JsonCodec<BoardState>::encodeInto(Json& object, const BoardState& state)
{
    put(object, "annotations", state.annotations);
    put(object, "backgroundColor", state.backgroundColor);
    put(object, "isBackgroundEnabled", state.isBackgroundEnabled);
    put(object, "zoomScale", state.zoomScale);
    put(object, "zoomOffset", state.zoomOffset);
    put(object, "blackboardColor", state.blackboardColor);
}

BoardState JsonCodec<BoardState>::decodeFrom(const Json& object)
{
    BoardState state;
    state.annotations = require<std::vector<SerializableAnnotation>>(object, "annotations");
    state.itemsLeftOut = std::erase_if(state.annotations,
        [](const SerializableAnnotation& item) { return !hasCoordinatesWithinRange(item); });
    state.backgroundColor = optionalMember<SerializableColorStyle>(object, "backgroundColor");
    state.isBackgroundEnabled = require<bool>(object, "isBackgroundEnabled");
    state.zoomScale = require<double>(object, "zoomScale");
    state.zoomOffset = require<QSizeF>(object, "zoomOffset");
    state.blackboardColor = optionalMember<QString>(object, "blackboardColor");
    return state;
}

} // namespace jsoncodec
