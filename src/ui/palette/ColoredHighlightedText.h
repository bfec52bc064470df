#pragma once

#include "models/Color.h"

#include <QString>

#include <optional>
#include <vector>

// A board or folder name in a result row: shown without its colour suffix, in that colour.
struct ColoredHighlightedText {
    // The name as shown: without a colour suffix ("Work.red" is "Work"; "Work.txt" stays).
    static QString shownText(const QString& text);
    // The colour of the name's colour suffix; none (the primary colour) without one.
    static std::optional<Color> suffixColor(const QString& text);
    // One flag per character of the shown text: the first flags of the name's, false where
    // they run out.
    static std::vector<bool> shownMatches(const QString& text, const std::vector<bool>& matches);
};
