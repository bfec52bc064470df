// The board list ("boards.json"): what decodes encodes to a stable text.
#include "FuzzProperties.h"

#include "appstate/BoardJson.h"
#include "models/Board.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<std::vector<Board>> boards = decodeJson<std::vector<Board>>(bytes);
    if (!boards)
        return 0;
    fuzz::requireStableEncoding(boards.value());
    return 0;
}
