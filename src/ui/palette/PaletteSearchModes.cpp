/*
 * Maps the palette's search text to a page and a page back to the text it should show.
 * prefixLength measures the prefix to strip, pageForSearchText chooses the page from it, and
 * ownPrefix gives the prefix that searchTextForPage writes. These three each list the prefixes
 * themselves, so a new prefix has to be added to all of them. The remaining functions are lookups
 * by page for the search row. Nothing here keeps state.
 */
#include "ui/palette/PaletteSearchModes.h"
#include "models/CommandIds.h"

namespace PaletteSearchModes {

namespace {

// Line breaks do not count as blank, so they survive trimming at the ends of a query.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// How many characters of the text are a mode prefix: 1 for ">", 2 for "f>", "l>", "i>".
qsizetype prefixLength(const QString& text)
{
    // Only the very start is looked at, and the case matters: " >x" and "F>x" have no prefix and
    // stay board searches.
    if (text.startsWith(u'>'))
        return 1;
    for (const char16_t* prefix : { u"f>", u"l>", u"i>" }) {
        if (text.startsWith(QStringView(prefix)))
            return 2;
    }
    return 0;
}

QString ownPrefix(CommandPaletteContent page)
{
    switch (page) {
    case CommandPaletteContent::commands:
        return QStringLiteral(">");
    case CommandPaletteContent::fontFamily:
        return QStringLiteral("f>");
    case CommandPaletteContent::layerSearch:
        return QStringLiteral("l>");
    case CommandPaletteContent::ai:
        return QStringLiteral("i>");
    default:
        // Empty means that the page has no prefix, which searchTextForPage takes as a reason to
        // leave the text alone. The board page is handled there before this is asked.
        return {};
    }
}

} // namespace

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    // The end stops at start, so a text of blanks alone gives an empty string instead of a
    // negative length.
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString effectiveSearchText(const QString& searchText)
{
    // The prefix goes first, then the blanks around the rest: "f> Inter " becomes " Inter " and
    // then "Inter".
    return trimmed(searchText.mid(prefixLength(searchText)));
}

CommandPaletteContent pageForSearchText(const QString& searchText)
{
    if (searchText.startsWith(u'>'))
        return CommandPaletteContent::commands;
    if (searchText.startsWith(u"f>"))
        return CommandPaletteContent::fontFamily;
    if (searchText.startsWith(u"l>"))
        return CommandPaletteContent::layerSearch;
    if (searchText.startsWith(u"i>"))
        return CommandPaletteContent::ai;
    // A lone "f", "l" or "i" is still a board search; the page changes only once the ">" follows.
    return CommandPaletteContent::boardSelection;
}

std::optional<QString> searchTextForPage(CommandPaletteContent page, const QString& searchText)
{
    if (page == CommandPaletteContent::boardSelection) {
        const qsizetype length = prefixLength(searchText);
        if (length == 0)
            return std::nullopt;
        // The rest is not trimmed here: "> new" becomes " new", and effectiveSearchText trims it
        // when the query is read.
        return searchText.mid(length);
    }
    const QString prefix = ownPrefix(page);
    // A text that already starts with the page's prefix is kept, so opening the same page again
    // does not stack prefixes.
    if (prefix.isEmpty() || searchText.startsWith(prefix))
        return std::nullopt;
    // The page's own prefix has been ruled out above, so a length above 0 means the text belongs
    // to another page.
    const qsizetype otherPrefix = prefixLength(searchText);
    // What was typed for another search page (a command's name, a font, a layer) is no prompt:
    // the AI page would send it with the prompt typed next.
    if (page == CommandPaletteContent::ai && otherPrefix > 0)
        return prefix + u' ';
    const QString rest = searchText.mid(otherPrefix);
    // For the font page, "l>abc" becomes "f>abc " and an empty text becomes "f> ". For the AI
    // page, "abc" becomes "i>abc ", while "f>abc" has already been reduced to "i> " above.
    return rest.isEmpty() ? prefix + u' ' : prefix + rest + u' ';
}

QString placeholder(CommandPaletteContent page)
{
    switch (page) {
    case CommandPaletteContent::commands:
        return QStringLiteral("Type a command...");
    case CommandPaletteContent::fontFamily:
        return QStringLiteral("Search fonts...");
    case CommandPaletteContent::layerSearch:
        return QStringLiteral("Search layers...");
    case CommandPaletteContent::ai:
        return QStringLiteral("Type an AI prompt...");
    default:
        return QStringLiteral("Type '>', 'l>', 'f>' or search boards...");
    }
}

QString iconName(CommandPaletteContent page)
{
    switch (page) {
    case CommandPaletteContent::commands:
        return QStringLiteral("terminal");
    case CommandPaletteContent::fontFamily:
        return QStringLiteral("textformat");
    case CommandPaletteContent::ai:
        return QStringLiteral("sparkles.rectangle.stack");
    // The layer page has no case of its own and shares the magnifying glass with the boards.
    default:
        return QStringLiteral("magnifyingglass");
    }
}

QString hintCommandId(CommandPaletteContent page)
{
    switch (page) {
    case CommandPaletteContent::commands:
        return QString(CommandId::toggleCommandPalette);
    case CommandPaletteContent::boardSelection:
        return QString(CommandId::toggleBoardSearch);
    case CommandPaletteContent::fontFamily:
        return QString(CommandId::toggleFontFamily);
    case CommandPaletteContent::layerSearch:
        return QString(CommandId::toggleLayerSearch);
    case CommandPaletteContent::ai:
        return QString(CommandId::toggleAi);
    default:
        return {};
    }
}

// Covers the same pages as hintCommandId, so each page with a command also has a text for it.
QString hintText(CommandPaletteContent page)
{
    switch (page) {
    case CommandPaletteContent::commands:
        return QStringLiteral("Show/Hide Command Palette");
    case CommandPaletteContent::boardSelection:
        return QStringLiteral("Show/Hide Search");
    case CommandPaletteContent::fontFamily:
        return QStringLiteral("Show/Hide Font Search");
    case CommandPaletteContent::layerSearch:
        return QStringLiteral("Show/Hide Layer Search");
    case CommandPaletteContent::ai:
        return QStringLiteral("Show/Hide AI Prompt");
    default:
        return {};
    }
}

} // namespace PaletteSearchModes
