/*
 * Plans how a long JSON array is divided among threads. The part starts are found by plain text
 * search, and readSpreadArray checks them afterwards, so a match inside a string or nested array
 * costs time but does not change the result.
 */
#include "appstate/SpreadArrayReader.h"

#include <QThread>

#include <algorithm>
#include <string_view>

namespace jsoncodec::spread {

namespace {

int threadsToUse(const ArraySpread& spread)
{
    return spread.threads > 0 ? spread.threads : std::clamp(QThread::idealThreadCount(), 1, 16);
}

} // namespace

int partCount(std::size_t bytes, const ArraySpread& spread)
{
    const int threads = threadsToUse(spread);
    if (threads < 2)
        return 1;
    // Several parts a thread, so that a thread held up elsewhere delays little.
    const std::size_t most = std::size_t(threads) * 4;
    // With 8 threads and the default part size, 1 MiB gives min(32, 4) = 4 parts; less than 256
    // KiB gives 0, which is read in order like 1.
    return int(std::min(most, bytes / std::max<std::size_t>(spread.leastPartBytes, 1)));
}

std::vector<const char*> guessedStarts(const char* first, const char* last, int parts)
{
    constexpr std::string_view boundary = "},{\"";
    std::vector<const char*> starts;
    const std::string_view text(first, std::size_t(last - first));
    std::size_t from = 0;
    for (int part = 1; part < parts; ++part) {
        const std::size_t share = text.size() / std::size_t(parts) * std::size_t(part);
        // Searching from the later of the two keeps the starts rising when one element spans
        // several shares.
        const std::size_t found = text.find(boundary, std::max(from, share));
        if (found == std::string_view::npos)
            break;
        // Skips the "}," so that the part begins at the '{'.
        starts.push_back(first + found + 2);
        from = found + boundary.size();
    }
    return starts;
}

int helperThreads(const ArraySpread& spread)
{
    return threadsToUse(spread) - 1;
}

} // namespace jsoncodec::spread
