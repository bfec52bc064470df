#pragma once

// Reads a long JSON array of objects on several threads. The text after the first element is cut
// at guessed element starts (the '{' of a "},{\""), each part is read by a reader of its own, and
// a part is taken only when the part before it ended exactly where it begins. A guess that falls
// inside an element, a part that fails, and everything after either are read again in order on
// the calling thread up to the next part that joins, so that the values, and the first fault with
// its place, are always those a reader going through the array in order gives.
//
//   std::vector<SerializableAnnotation> items = readSpreadArray<SerializableAnnotation>(in);

#include "appstate/JsonConventions.h"
#include "platform/SharedTasks.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace jsoncodec {

struct ArraySpread {
    // Arrays shorter than two parts of this size are read in order.
    std::size_t leastPartBytes = 256 * 1024;
    // Threads that read at once, the calling one included; 0 for as many as the machine has.
    int threads = 0;
};

namespace spread {

// How many parts `bytes` of text are cut into for `wanted` threads; 1 reads it in order.
int partCount(std::size_t bytes, const ArraySpread& spread);
// Where each part after the first is guessed to start: `parts` − 1 positions after `first` and
// before `last`, rising, each the '{' of a "},{\"" (fewer when the text has too few).
std::vector<const char*> guessedStarts(const char* first, const char* last, int parts);
// The threads of the pool that help the calling one.
int helperThreads(const ArraySpread& spread);

// Reads elements in order from the start of one, appending them, until the array closes (true)
// or the next element starts at or after `stop` (false, `in` at that element).
template <typename T> bool readInOrder(JsonReader& in, std::vector<T>& values, const char* stop)
{
    bool first = false;
    do {
        try {
            values.push_back(readValue<T>(in));
        } catch (JsonCodecError& error) {
            error.prependIndex(values.size());
            throw;
        }
        if (!in.nextElement(first))
            return true;
    } while (in.mark().position < stop);
    return false;
}

template <typename T> struct Part {
    const char* start = nullptr;
    std::vector<T> values;
    JsonReader::Mark end {}; // the next element, or past the array when closed
    bool read = false; // read to its end without a fault
    bool closed = false; // the array ended in it
};

} // namespace spread

// The array that comes next in `in` (JsonCodecError when something else does), `in` left past it.
template <typename T>
std::vector<T> readSpreadArray(JsonReader& in, const ArraySpread& options = {})
{
    std::vector<T> values;
    in.beginArray("an array");
    bool first = true;
    if (!in.nextElement(first))
        return values;
    JsonReader::Mark verified = in.mark();
    const char* const textEnd = in.textEnd();
    const int parts = spread::partCount(std::size_t(textEnd - verified.position), options);
    std::vector<spread::Part<T>> read;
    if (parts > 1) {
        const std::vector<const char*> starts
            = spread::guessedStarts(verified.position, textEnd, parts);
        read.resize(starts.size() + 1);
        read[0].start = verified.position;
        for (std::size_t i = 0; i < starts.size(); ++i)
            read[i + 1].start = starts[i];
    }
    if (read.size() > 1) {
        runSharedTasks(
            int(read.size()),
            [&](int index) {
                spread::Part<T>& part = read[std::size_t(index)];
                const std::size_t next = std::size_t(index) + 1;
                try {
                    JsonReader reader = in;
                    reader.rewind({ part.start, verified.depth });
                    part.closed = spread::readInOrder(
                        reader, part.values, next < read.size() ? read[next].start : textEnd);
                    part.end = reader.mark();
                    part.read = true;
                } catch (...) {
                    // Read again in order, where the fault is reported as it always was.
                    part.values.clear();
                }
            },
            spread::helperThreads(options));
        std::size_t total = 0;
        for (const spread::Part<T>& part : read)
            total += part.values.size();
        values.reserve(total);
    }
    std::size_t next = 0;
    for (;;) {
        while (next < read.size() && read[next].start < verified.position)
            ++next;
        if (next < read.size() && read[next].start == verified.position && read[next].read) {
            spread::Part<T>& part = read[next++];
            std::move(part.values.begin(), part.values.end(), std::back_inserter(values));
            part.values = {};
            verified = part.end;
            if (part.closed) {
                in.rewind(verified);
                return values;
            }
            continue;
        }
        if (next < read.size() && read[next].start == verified.position)
            ++next;
        in.rewind(verified);
        if (spread::readInOrder(in, values, next < read.size() ? read[next].start : textEnd))
            return values;
        verified = in.mark();
    }
}

} // namespace jsoncodec
