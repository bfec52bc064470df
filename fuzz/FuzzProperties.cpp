/*
 * Opens stored boards the way the store restores them and aborts the run when an item or a round
 * trip breaks a property. A board is first opened, with each stored item either kept or counted as
 * left out, then every kept item is checked for range and finiteness. The kept items are then
 * saved, decoded and opened once more, and must equal the ones that went in. Both openings use the
 * same board id and the same fixed text measurer, so a difference can only come from the saving
 * and reading.
 */
#include "FuzzProperties.h"

#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationLimits.h"
#include "store/RestoredAnnotations.h"

#include <cmath>

namespace fuzz {

namespace {

// Fixed, so that opening the same state again is repeatable and the items of two openings can be
// compared.
const QUuid boardId = QUuid::fromString(QStringLiteral("{6f1d2c3b-4a59-4e6d-8c7b-9a0f1e2d3c4b}"));

bool isFinite(const Color& color)
{
    return std::isfinite(color.red) && std::isfinite(color.green) && std::isfinite(color.blue)
        && std::isfinite(color.opacity);
}

bool isFinite(const ColorStyle& style)
{
    // A solid style returns here, so the gradient is asked for only when the style holds one.
    if (style.isSolid())
        return isFinite(style.solidColor());
    const Gradient& gradient = style.gradientValue();
    for (const Color& color : gradient.colors) {
        if (!isFinite(color))
            return false;
    }
    for (const double position : gradient.positions) {
        if (!std::isfinite(position))
            return false;
    }
    return std::isfinite(gradient.startPoint.x) && std::isfinite(gradient.startPoint.y)
        && std::isfinite(gradient.endPoint.x) && std::isfinite(gradient.endPoint.y);
}

} // namespace

void requireItemWithinBounds(const Annotation& item)
{
    require(
        AnnotationLimits::hasCoordinatesWithinRange(item), "an item's coordinates lie in range");
    require(std::isfinite(item.thickness) && item.thickness >= AnnotationLimits::minimumLineWidth
            && item.thickness <= AnnotationLimits::maximumLineWidth,
        "an item's stroke width lies in range");
    require(std::isfinite(item.rotation) && std::fabs(item.rotation) <= 360,
        "an item's rotation lies within a turn");
    require(isFinite(item.fillStyle) && isFinite(item.borderStyle), "an item's colours are finite");
    if (item.textProperties) {
        // No isfinite is needed: NaN and the infinities fail one of the two comparisons.
        const double size = item.textProperties->fontSize;
        require(
            size >= AnnotationLimits::minimumTextSize && size <= AnnotationLimits::maximumTextSize,
            "a text's font size lies in range");
    }
}

std::vector<Annotation> requireBoardOpensAndReadsBack(const BoardState& state)
{
    RestoredAnnotations opened = restoredAnnotations(state, boardId, measurer());
    // Nothing may vanish uncounted: of five stored items with two left out, exactly three must
    // open.
    require(opened.items.size() + opened.leftOut == state.annotations.size(),
        "opening keeps or counts every item");
    for (const Annotation& item : opened.items)
        requireItemWithinBounds(item);
    requireItemsSaveAndReadBack(opened.items);
    // Returning a member does not move by itself; without std::move the whole vector would be
    // copied.
    return std::move(opened.items);
}

void requireItemsSaveAndReadBack(const std::vector<Annotation>& items)
{
    BoardState saved;
    for (const Annotation& item : items)
        saved.annotations.push_back(toSerializable(item));
    const Expected<QByteArray> bytes = encodeJson(saved);
    require(bytes.hasValue(), "a board of opened items saves");
    const Expected<BoardState> read = decodeJson<BoardState>(bytes.value());
    require(read.hasValue(), "a saved board reads back");
    // Items can be lost at two stages, each with its own count: itemsLeftOut while decoding here,
    // leftOut while opening below. Both must be zero, as these items have already opened once.
    require(read.value().itemsLeftOut == 0 && read.value().annotations.size() == items.size(),
        "a saved board reads back every item");
    const RestoredAnnotations reopened = restoredAnnotations(read.value(), boardId, measurer());
    require(
        reopened.leftOut == 0 && reopened.items == items, "a saved board opens to the same items");
}

} // namespace fuzz
