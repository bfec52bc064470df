/*
 * Turns a name with a colour suffix into what a result row shows: the shorter text, the suffix's
 * colour and the match flags that belong to it.
 */
#include "ui/palette/ColoredHighlightedText.h"

#include "extensions/StringExtensions.h"

#include <algorithm>

QString ColoredHighlightedText::shownText(const QString& text)
{
    return unsuffixed(text);
}

std::optional<Color> ColoredHighlightedText::suffixColor(const QString& text)
{
    if (unsuffixed(text) == text)
        return std::nullopt;
    return folderIconColor(text);
}

std::vector<bool> ColoredHighlightedText::shownMatches(
    const QString& text, const std::vector<bool>& matches)
{
    std::vector<bool> shown(userPerceivedCharacters(shownText(text)).size(), false);
    // The smaller size bounds the copy, so the suffix's flags are dropped.
    std::copy_n(matches.begin(), std::min(shown.size(), matches.size()), shown.begin());
    return shown;
}
