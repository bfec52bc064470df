#pragma once

// What every fuzz target shares: a quiet Qt run with its own home folder, a reader that deals
// the input out as choices and bytes, and the check that stops the run on a broken property.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class TextMeasurer;

namespace fuzz {

// Once per process: a QCoreApplication, HOME and the XDG folders in a private temporary folder
// (removed at exit), and logging switched off. Call from LLVMFuzzerInitialize.
void initialize();

// The private home folder made by initialize().
QString homeFolder();

// A text measurer with round metrics that needs no fonts.
const TextMeasurer& measurer();

// Prints the broken property and aborts, so that libFuzzer keeps the input as a reproducer.
[[noreturn]] void fail(const char* property);

inline void require(bool holds, const char* property)
{
    if (!holds)
        fail(property);
}

// Deals the input out from the front: small choices first, the rest as bytes.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }

    // The next byte, 0 when none is left.
    std::uint8_t byte();
    // The next byte read as one of `count` choices.
    unsigned choice(unsigned count) { return count == 0 ? 0 : byte() % count; }
    // Up to `count` bytes.
    QByteArray bytes(std::size_t count);
    // Everything left.
    QByteArray rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace fuzz
