#pragma once

#include "DecodeOutput.h"
#include "DecodeStatus.h"

#include <cstddef>
#include <cstdint>

namespace lzfse {

// Decodes a whole stream, block after block up to the end-of-stream block, appending to out.
// Blocks must be complete in the input; bytes after the end-of-stream block are ignored.
DecodeStatus decodeStream(const std::uint8_t* src, std::size_t srcSize, DecodeOutput& out);

} // namespace lzfse
