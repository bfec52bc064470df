#pragma once

#include "BlockHeaders.h"
#include "DecodeOutput.h"
#include "DecodeStatus.h"
#include "FseTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lzfse {

// Decodes the payload of v1 and v2 blocks. Holds the tables and the literal buffer, reused from
// block to block.
class LzfseBlockDecoder {
public:
    // block points at the block's magic, with `available` input bytes from there; the header
    // has been parsed from it. On success sets consumed to the block's whole size.
    DecodeStatus decode(const LzfseBlockHeader& header, const std::uint8_t* block,
        std::size_t available, DecodeOutput& out, std::size_t& consumed);

private:
    bool buildTables(const LzfseBlockHeader& header);
    bool decodeLiterals(const LzfseBlockHeader& header, const std::uint8_t* block);
    DecodeStatus runTriplets(
        const LzfseBlockHeader& header, const std::uint8_t* payload, DecodeOutput& out) const;

    std::array<LiteralDecodeEntry, kLiteralStates> literalTable_ {};
    std::array<ValueDecodeEntry, kLStates> lTable_ {};
    std::array<ValueDecodeEntry, kMStates> mTable_ {};
    std::array<ValueDecodeEntry, kDStates> dTable_ {};
    // Room past the last literal for the 16-byte steps of copyWide.
    std::array<std::uint8_t, kMaxBlockLiterals + 64> literals_ {};
};

} // namespace lzfse
