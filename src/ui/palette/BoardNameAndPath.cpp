/*
 * Cuts one list of match flags, laid out as folder path, "/" and name, into a part for each.
 */
#include "ui/palette/BoardNameAndPath.h"

#include "store/BoardSearchIndex.h"

#include <algorithm>

BoardNameAndPath BoardNameAndPath::split(const Board& board, const std::vector<bool>& matches)
{
    BoardNameAndPath text { board, matches, {} };
    if (board.path.isEmpty())
        return text;
    const std::size_t nameLength = std::size_t(BoardSearchIndex::characterCount(board.name));
    if (matches.empty())
        text.nameMatches.assign(nameLength, false);
    else if (matches.size() > nameLength)
        text.nameMatches.assign(matches.end() - std::ptrdiff_t(nameLength), matches.end());
    // The 1 is the "/". Path "x/y" with name "ab" and 6 flags: the first 4 go here, the last 2 to
    // the name.
    const std::size_t pathLength
        = std::min(matches.size(), std::size_t(BoardSearchIndex::characterCount(board.path)) + 1);
    text.pathMatches.assign(matches.begin(), matches.begin() + std::ptrdiff_t(pathLength));
    return text;
}
