#pragma once

#include "models/Board.h"

#include <vector>

// A board row's text: the board with the flags of a search result split between its name and
// its folder path.
struct BoardNameAndPath {
    Board board;
    // One per character of the stored name (colour suffix included).
    std::vector<bool> nameMatches;
    // One per character of the folder path and one for the "/" before the name; empty at the
    // root. Shorter when the result's flags end sooner.
    std::vector<bool> pathMatches;

    // Splits flags that cover the board's full path (its name alone at the root, where the name
    // takes them all). Without flags, a board in a folder gets a false one per name character.
    static BoardNameAndPath split(const Board& board, const std::vector<bool>& matches);
};
