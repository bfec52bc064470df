// "keybindings.json", edited by hand: what reads writes back and reads again to the same
// bindings, with nothing skipped the second time.
#include "FuzzSupport.h"

#include "appstate/KeybindingsFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<KeybindingsFileContent> read = decodeKeybindingsFile(bytes);
    if (!read)
        return 0;
    const Expected<QByteArray> written = encodeKeybindingsFile(read.value().keybindings);
    fuzz::require(written.hasValue(), "bindings that read write back");
    const Expected<KeybindingsFileContent> again = decodeKeybindingsFile(written.value());
    fuzz::require(again.hasValue() && again.value().skippedRecords.isEmpty(),
        "written bindings read back whole");
    fuzz::require(again.value().keybindings == read.value().keybindings,
        "written bindings read back the same");
    return 0;
}
