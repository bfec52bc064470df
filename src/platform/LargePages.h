#pragma once

// Large blocks of fresh memory, each first written at once, cost a fault for every small page
// they cover: for a file of many megabytes that costs more than copying it. These ask the system
// for large pages instead, where it offers them; a system that does not still gives the memory.
//
//   LargeBlock block = LargeBlock::allocate(4 * 1024 * 1024); // empty when out of memory
//   preferLargePages(bytes.data(), bytes.size());              // before the bytes are written

#include <cstddef>
#include <memory>

// A hint for the memory under [buffer, buffer + size): only the whole large pages within it are
// concerned. Call it before the memory is first written.
void preferLargePages(void* buffer, std::size_t size);

// Memory aligned to large pages, with the hint given.
class LargeBlock {
public:
    static constexpr std::size_t pageSize = 2 * 1024 * 1024;

    // At least `size` bytes; empty when they cannot be had.
    static LargeBlock allocate(std::size_t size);

    char* data() const { return data_.get(); }
    explicit operator bool() const { return data_ != nullptr; }

private:
    struct Free {
        void operator()(char* data) const;
    };
    std::unique_ptr<char, Free> data_;
};
