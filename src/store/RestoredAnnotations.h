#pragma once

#include "appstate/BoardState.h"
#include "appstate/SerializableAnnotation.h"
#include "models/Annotation.h"

#include <QUuid>

#include <cstddef>
#include <vector>

class TextMeasurer;

struct RestoredAnnotations {
    std::vector<Annotation> items; // paint order
    // Stored items whose rebuilt bounds or turned corners lie beyond the coordinate range
    // (AnnotationLimits::hasCoordinatesWithinRange): saved again they would not read back.
    std::size_t leftOut = 0;
};

// The items of a stored board, rebuilt for that board: pictures fetched from the image cache as
// the lookup says (an item whose picture is found nowhere, or not looked for, keeps its stored
// image id, so saving it again loses nothing), bounds and turned boxes recomputed except for texts,
// which keep the stored ones, an item whose id an earlier item already has given a fresh one, and
// unnamed items named: a text after its text, any other item "<default name> <n>" numbered on from
// the highest number among the items before it. Items the range rule refuses once rebuilt are left
// out and counted.
RestoredAnnotations restoredAnnotations(const BoardState& state, const QUuid& boardId,
    const TextMeasurer& measurer, PictureLookup lookup = PictureLookup::read);
