// "combos.json", edited by hand: what reads writes back and reads again to the same combos,
// with nothing skipped the second time and every record within the file's limits.
#include "FuzzSupport.h"

#include "appstate/CombosFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected<CombosFileContent> read = decodeCombosFile(bytes);
    if (!read)
        return 0;
    // The limits are checked on the first reading, straight from the input; the equality at the
    // end then carries them over to the second reading.
    fuzz::require(read.value().combos.size() <= std::size_t(CombosFileLimits::maximumCombos),
        "no more combos than the limit");
    for (const Combo& combo : read.value().combos) {
        fuzz::require(combo.commands.size() <= CombosFileLimits::maximumCommands,
            "no combo with more commands than the limit");
        fuzz::require(combo.name.size() <= CombosFileLimits::maximumTextLength
                && combo.id.size() <= CombosFileLimits::maximumTextLength
                && combo.iconName.size() <= CombosFileLimits::maximumTextLength,
            "no combo text longer than the limit");
    }
    // Only the combos are passed on, so records skipped in the first reading are gone from the
    // written text. With four records and one of them skipped, three are written, and the second
    // reading must skip none.
    const Expected<QByteArray> written = encodeCombosFile(read.value().combos);
    fuzz::require(written.hasValue(), "combos that read write back");
    const Expected<CombosFileContent> again = decodeCombosFile(written.value());
    // A failed decode stops the run here, before the next line asks for its value.
    fuzz::require(again.hasValue() && again.value().skippedRecords.isEmpty(),
        "written combos read back whole");
    fuzz::require(again.value().combos == read.value().combos, "written combos read back the same");
    return 0;
}
