// The folder list ("folders.json"): what decodes encodes to a stable text.
#include "FuzzProperties.h"

#include "appstate/FolderData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<FolderData> folders = decodeJson<FolderData>(bytes);
    if (!folders)
        return 0;
    fuzz::requireStableEncoding(folders.value());
    return 0;
}
