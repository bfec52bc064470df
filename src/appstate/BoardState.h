#pragma once

#include "appstate/JsonConventions.h"
#include "appstate/SerializableAnnotation.h"
#include "appstate/SerializableColorStyle.h"

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// The stored state of one board ("state.json" in the board's folder, and each board inside an
// exported document).
struct BoardState {
    std::vector<SerializableAnnotation> annotations; // paint order, the first at the bottom
    std::optional<SerializableColorStyle> backgroundColor; // absent: the backdrop stays as it is
    bool isBackgroundEnabled = false;
    double zoomScale = 1;
    QSizeF zoomOffset;
    std::optional<QString> blackboardColor; // "#RRGGBB"; absent: no board colour

    bool operator==(const BoardState&) const = default;
};

namespace jsoncodec {

template <> struct JsonCodec<BoardState> {
    static Json encode(const BoardState& state);
    static BoardState decode(const Json& json);
    // The members alone, for records that hold them beside others (AppState).
    static void encodeInto(Json& object, const BoardState& state);
    static BoardState decodeFrom(const Json& object);
};

} // namespace jsoncodec
