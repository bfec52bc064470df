#pragma once

// The properties several targets check: stored forms that survive encoding, and boards whose
// items open, save and read back whole.

#include "FuzzSupport.h"

#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"
#include "models/Annotation.h"

#include <vector>

namespace fuzz {

// What decoded encodes; decoding that text gives a value that encodes to the same text.
template <typename T> void requireStableEncoding(const T& value)
{
    const Expected<QByteArray> first = encodeJson(value);
    require(first.hasValue(), "what decodes encodes again");
    const Expected<T> again = decodeJson<T>(first.value());
    require(again.hasValue(), "what is encoded decodes");
    const Expected<QByteArray> second = encodeJson(again.value());
    require(second.hasValue() && second.value() == first.value(),
        "encoding and decoding keep the value");
}

// Every number of the item finite, and its coordinates within the range.
void requireItemWithinBounds(const Annotation& item);

// The items of the stored board as they open, each within bounds; saved as they opened, the
// board reads back without losing an item and opens to the same items. The opened items.
std::vector<Annotation> requireBoardOpensAndReadsBack(const BoardState& state);

// A board holding the items, saved, reads back and opens to the same items.
void requireItemsSaveAndReadBack(const std::vector<Annotation>& items);

} // namespace fuzz
