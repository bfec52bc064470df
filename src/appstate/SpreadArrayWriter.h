#pragma once

// Writes a long JSON array on several threads. The elements are cut into blocks of consecutive
// ones, each block's text is made by a writer of its own on a thread of the pool, and the calling
// thread puts the blocks into the output in order as they are done, making blocks itself while
// none is ready, so that it finishes even when no thread of the pool ever comes. The text, and
// the first fault with its place, are those of writing the array in order. Only a few blocks are
// made ahead of the output, so that a writer handing its text on as it comes still holds little.
//
//   writeSpreadArray(out, items, { .threads = out.threads() });

#include "appstate/JsonConventions.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

class QThreadPool;

namespace jsoncodec {

struct WriteSpread {
    // Threads that write at once, the calling one included; 0 for as many as the machine has.
    // Arrays of fewer than two blocks, and any array with one thread, are written in order.
    int threads = 1;
    std::size_t blockElements = 64;
    // Qt's shared pool when none is given.
    QThreadPool* pool = nullptr;
};

namespace spreadwriting {

// The threads to use for `blocks` blocks: 1 writes in order.
int threadsFor(std::size_t blocks, const WriteSpread& spread);

// Makes the text of blocks 0 … count − 1, writeBlock(writer, index) writing the elements of one
// into a writer of its own, and gives each block's text to `out` in order. A block that throws
// ends it with that exception once every block before it is in `out`.
void writeBlocks(JsonWriter& out, std::size_t count,
    const std::function<void(JsonWriter&, std::size_t)>& writeBlock, int threads,
    QThreadPool* pool);

} // namespace spreadwriting

template <typename T>
void writeSpreadArray(JsonWriter& out, const std::vector<T>& values, const WriteSpread& spread)
{
    const std::size_t perBlock = std::max<std::size_t>(spread.blockElements, 1);
    const std::size_t blocks = (values.size() + perBlock - 1) / perBlock;
    const int threads = spreadwriting::threadsFor(blocks, spread);
    if (threads < 2) {
        writeArray(out, values);
        return;
    }
    out.beginArray();
    spreadwriting::writeBlocks(
        out, blocks,
        [&](JsonWriter& block, std::size_t index) {
            const std::size_t last = std::min(values.size(), (index + 1) * perBlock);
            for (std::size_t i = index * perBlock; i < last; ++i) {
                try {
                    writeValue(block, values[i]);
                } catch (JsonCodecError& error) {
                    error.prependIndex(i);
                    throw;
                }
            }
        },
        threads, spread.pool);
    out.endArray();
}

} // namespace jsoncodec
