/*
 * Turns the opcode stream of one LZVN block into bytes appended to the output. Each pass of the
 * main loop looks up the opcode's kind, unpacks a literal count, a match length and perhaps a new
 * distance, checks them against payload and output, then copies the literals followed by the
 * match. The last distance carries over to later instructions of the same block. The payload is
 * known to be complete, so running off its end means corruption, not truncation.
 */
#include "LzvnDecoder.h"

#include "ByteIo.h"

#include <array>
#include <cstring>

namespace lzfse {

namespace {

enum class Opcode : std::uint8_t {
    SmallDistance, // LLMMMDDD dddddddd
    MediumDistance, // 101LLMMM then a u16: distance << 2 | low bits of M
    LargeDistance, // LLMMM111 then a u16 distance
    PreviousDistance, // LLMMM110
    SmallLiteral, // 1110LLLL
    LargeLiteral, // 11100000 then L - 16
    SmallMatch, // 1111MMMM
    LargeMatch, // 11110000 then M - 16
    EndOfStream, // 00000110 then 7 bytes
    NoOp,
    Undefined,
};

// The order of the tests matters: whole ranges such as 0xA0 to 0xBF are claimed first, and only
// then do the low three bits decide. With low bits 110, opcodes below 0x40 would have L = 0, and
// those codes serve as end of stream, no-op or undefined instead.
constexpr std::array<Opcode, 256> kOpcodes = [] {
    std::array<Opcode, 256> table {};
    for (int op = 0; op < 256; ++op) {
        Opcode kind;
        if (op >= 0xF0)
            kind = op == 0xF0 ? Opcode::LargeMatch : Opcode::SmallMatch;
        else if (op >= 0xE0)
            kind = op == 0xE0 ? Opcode::LargeLiteral : Opcode::SmallLiteral;
        else if ((op >= 0x70 && op <= 0x7F) || (op >= 0xD0 && op <= 0xDF))
            kind = Opcode::Undefined;
        else if (op >= 0xA0 && op <= 0xBF)
            kind = Opcode::MediumDistance;
        else if ((op & 7) == 7)
            kind = Opcode::LargeDistance;
        else if ((op & 7) != 6)
            kind = Opcode::SmallDistance;
        else if (op >= 0x40)
            kind = Opcode::PreviousDistance;
        else if (op == 0x06)
            kind = Opcode::EndOfStream;
        else if (op == 0x0E || op == 0x16)
            kind = Opcode::NoOp;
        else
            kind = Opcode::Undefined;
        table[op] = kind;
    }
    return table;
}();

// Bytes taken by each kind's opcode and parameters.
constexpr std::size_t instructionLength(Opcode kind)
{
    switch (kind) {
    case Opcode::SmallDistance:
    case Opcode::LargeLiteral:
    case Opcode::LargeMatch:
        return 2;
    case Opcode::MediumDistance:
    case Opcode::LargeDistance:
        return 3;
    default:
        return 1;
    }
}

constexpr std::size_t kEndOfStreamLength = 8;

} // namespace

DecodeStatus decodeLzvnBlock(
    const std::uint8_t* payload, std::size_t payloadSize, std::uint32_t rawBytes, DecodeOutput& out)
{
    // The output may already hold earlier blocks, so progress towards rawBytes is counted from
    // here.
    const std::size_t outStart = out.size;
    std::size_t i = 0;
    std::size_t distance = 0; // none before the first instruction that carries one
    for (;;) {
        if (i >= payloadSize)
            return DecodeStatus::Corrupt;
        const std::uint8_t op = payload[i];
        const Opcode kind = kOpcodes[op];
        if (kind == Opcode::EndOfStream) {
            if (payloadSize - i < kEndOfStreamLength)
                return DecodeStatus::Corrupt;
            // The end marker must finish the payload and the output together; leftover payload or
            // a short output is corrupt.
            const bool exact
                = i + kEndOfStreamLength == payloadSize && out.size - outStart == rawBytes;
            return exact ? DecodeStatus::Ok : DecodeStatus::Corrupt;
        }
        if (kind == Opcode::Undefined)
            return DecodeStatus::Corrupt;
        // Every instruction is followed by at least the end-of-stream instruction.
        const std::size_t length = instructionLength(kind);
        // Also makes the parameter bytes at i + 1 and i + 2 readable for the cases below.
        if (payloadSize - i <= length)
            return DecodeStatus::Corrupt;
        if (kind == Opcode::NoOp) {
            ++i;
            continue;
        }

        std::size_t l = 0;
        std::size_t m = 0;
        std::size_t newDistance = 0;
        switch (kind) {
        case Opcode::SmallDistance:
            // For example, 0x4A then 0x05 gives L = 1, M = 1 + 3 = 4 and distance (2 << 8) | 5 =
            // 517.
            l = op >> 6;
            m = ((op >> 3) & 7) + 3;
            newDistance = (std::size_t { op & 7u } << 8) | payload[i + 1];
            break;
        case Opcode::MediumDistance: {
            const std::uint16_t word = load16(payload + i + 1);
            l = (op >> 3) & 3;
            // M has five bits, three from the opcode and two from the word, so it spans 3 to 34:
            // 0xA9 with word 0x0C02 gives L = 1, M = 6 + 3 = 9 and distance 768.
            m = (((op & 7u) << 2) | (word & 3u)) + 3;
            newDistance = word >> 2;
            break;
        }
        case Opcode::LargeDistance:
            l = op >> 6;
            m = ((op >> 3) & 7) + 3;
            newDistance = load16(payload + i + 1);
            break;
        case Opcode::PreviousDistance:
            l = op >> 6;
            m = ((op >> 3) & 7) + 3;
            break;
        case Opcode::SmallLiteral:
            // L is 1 to 15 here, as 0xE0 itself is the large form, which covers 16 to 271.
            l = op & 15;
            break;
        case Opcode::LargeLiteral:
            l = std::size_t { payload[i + 1] } + 16;
            break;
        case Opcode::SmallMatch:
            m = op & 15;
            break;
        case Opcode::LargeMatch:
            m = std::size_t { payload[i + 1] } + 16;
            break;
        default:
            return DecodeStatus::Corrupt;
        }
        const bool carriesDistance = kind == Opcode::SmallDistance || kind == Opcode::MediumDistance
            || kind == Opcode::LargeDistance;
        if (carriesDistance) {
            if (newDistance == 0)
                return DecodeStatus::Corrupt;
            distance = newDistance;
        }

        const std::size_t literalStart = i + length;
        // At least one byte must remain after the literals for the next opcode.
        if (payloadSize - literalStart <= l)
            return DecodeStatus::Corrupt;
        // Passing this check on every instruction keeps the bytes produced at or below rawBytes,
        // so the subtraction cannot wrap.
        if (l + m > rawBytes - (out.size - outStart))
            return DecodeStatus::Corrupt;
        // A match may reach into this instruction's own literals and into earlier blocks: with 10
        // bytes out and L = 2, distance 12 is the furthest allowed. A match before any distance
        // was given is rejected.
        if (m > 0 && (distance == 0 || distance > out.size + l))
            return DecodeStatus::Corrupt;

        const std::uint8_t* literals = payload + literalStart;
        // The wide copies need spare room past the data. Literals near the payload's end lack that
        // slack on the reading side and are copied exactly; near the output's end the clipped path
        // takes over.
        if (out.room() >= l + m + kWideCopySlack) {
            std::uint8_t* dst = out.end();
            if (payloadSize - literalStart >= l + kWideCopySlack)
                copyWide(dst, literals, l);
            else
                std::memcpy(dst, literals, l);
            copyMatchWide(dst + l, distance, m);
            out.size += l + m;
        } else if (!appendClipped(out, literals, l, distance, m)) {
            return DecodeStatus::OutputFull;
        }
        i = literalStart + l;
    }
}

} // namespace lzfse
