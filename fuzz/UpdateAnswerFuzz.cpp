// The update service's answer: what decodes encodes and decodes again to the same answer.
#include "FuzzSupport.h"

#include "services/VersionInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<VersionInfo> info = VersionInfo::decode(body);
    if (!info)
        return 0;
    const std::optional<VersionInfo> again = VersionInfo::decode(info->encode());
    fuzz::require(again.has_value(), "an answer that decodes encodes to one that decodes");
    fuzz::require(*again == *info, "an answer encodes and decodes unchanged");
    return 0;
}
