#pragma once

#include "appstate/JsonConventions.h"
#include "appstate/SerializableAnnotation.h"
#include "appstate/SerializableColorStyle.h"

#include <QSizeF>
#include <QString>

#include <cstddef>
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
    // Never written: how many stored items the reader left out because a coordinate lay beyond
    // AnnotationLimits::maximumCoordinate (hasCoordinatesWithinRange), so that whoever opens the
    // board can say so and keep the file as it was.
    std::size_t itemsLeftOut = 0;

    bool operator==(const BoardState&) const = default;
};

namespace jsoncodec {

template <> struct JsonCodec<BoardState> {
    static void write(JsonWriter& out, const BoardState& state);
    // Leaves out the items that hasCoordinatesWithinRange refuses, counting them.
    static BoardState read(JsonReader& in);
};

} // namespace jsoncodec
