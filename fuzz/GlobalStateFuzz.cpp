// The global state ("global.json"): what decodes encodes to a stable text, with the stroke width
// it holds within range.
#include "FuzzProperties.h"

#include "appstate/GlobalState.h"
#include "models/AnnotationLimits.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<GlobalState> state = decodeJson<GlobalState>(bytes);
    if (!state)
        return 0;
    fuzz::require(std::isfinite(state.value().lineThickness)
            && state.value().lineThickness >= AnnotationLimits::minimumLineWidth
            && state.value().lineThickness <= AnnotationLimits::maximumLineWidth,
        "the stored stroke width lies in range");
    fuzz::requireStableEncoding(state.value());
    return 0;
}
