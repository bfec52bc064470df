#pragma once

namespace lzfse {

// Outcome of decoding a stream or one of its blocks.
enum class DecodeStatus {
    Ok,
    Truncated, // the input ended before the stream did
    Corrupt, // the input is not a valid stream
    OutputFull, // the caller's output space ran out; what fitted has been written
};

} // namespace lzfse
