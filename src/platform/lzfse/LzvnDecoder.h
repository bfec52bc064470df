#pragma once

#include "DecodeOutput.h"
#include "DecodeStatus.h"

#include <cstddef>
#include <cstdint>

namespace lzfse {

// Decodes the instruction stream of one LZVN block. The payload (payloadSize bytes) must lie
// wholly inside the input; the block must produce exactly rawBytes bytes and end with the
// end-of-stream instruction at the payload's end.
DecodeStatus decodeLzvnBlock(const std::uint8_t* payload, std::size_t payloadSize,
    std::uint32_t rawBytes, DecodeOutput& out);

} // namespace lzfse
