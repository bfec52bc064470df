/*
 * Rounds block sizes up to whole large pages and keeps the hint within the buffer.
 */
#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

void preferLargePages(void* buffer, std::size_t size)
{
    constexpr std::uintptr_t page = LargeBlock::pageSize;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    // The start rounds up and the end down: 5 MiB starting at address 1 MiB gets the hint for 2 to
    // 6 MiB.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + size) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // only a hint
}

LargeBlock LargeBlock::allocate(std::size_t size)
{
    // aligned_alloc wants a multiple of the alignment: 1 byte becomes 2 MiB.
    const std::size_t rounded = (size + pageSize - 1) / pageSize * pageSize;
    LargeBlock block;
    block.data_.reset(static_cast<char*>(std::aligned_alloc(pageSize, rounded)));
    if (block.data_)
        preferLargePages(block.data_.get(), rounded);
    return block;
}

void LargeBlock::Free::operator()(char* data) const
{
    std::free(data);
}
