// A board's stored state ("state.json"), as a damaged or hand-made file may hold it: what
// decodes encodes to a stable text, and the board opens to items within bounds that save and
// read back whole.
#include "FuzzProperties.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<BoardState> state = decodeJson<BoardState>(bytes);
    if (!state)
        return 0;
    fuzz::requireStableEncoding(state.value());
    fuzz::requireBoardOpensAndReadsBack(state.value());
    return 0;
}
