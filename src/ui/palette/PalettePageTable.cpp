/*
 * Keeps one view factory per page, together with its frame and life, and derives the palette's
 * geometry from the page alone. The size functions use no registrations, so they also answer for
 * pages nobody has registered.
 */
#include "ui/palette/PalettePageTable.h"

void PalettePageTable::registerPage(
    CommandPaletteContent content, Factory factory, PalettePageFrame frame, PalettePageLife life)
{
    pages_[content] = Page { std::move(factory), frame, life };
}

void PalettePageTable::registerPage(CommandPaletteContent content, Factory factory)
{
    // A page without a row in PalettePages is silently left unregistered.
    if (const PalettePage* row = PalettePages::find(content))
        registerPage(content, std::move(factory), row->frame, row->life);
}

const PalettePageTable::Page* PalettePageTable::page(CommandPaletteContent content) const
{
    const auto found = pages_.find(content);
    // An entry whose factory is empty is treated like a missing one, so a caller that gets a page
    // can call its factory.
    return found == pages_.end() || !found->second.factory ? nullptr : &found->second;
}

QSize PalettePageTable::paletteSize(CommandPaletteContent content)
{
    switch (content) {
    case CommandPaletteContent::colorSelector:
    case CommandPaletteContent::fontFamily:
    case CommandPaletteContent::layerSearch:
        return { 300, 700 };
    case CommandPaletteContent::cornerRadius:
        return { 300, 200 };
    case CommandPaletteContent::keyboardShortcuts:
        return { 1000, 700 };
    default:
        return { 600, 700 };
    }
}

int PalettePageTable::contentHeight(CommandPaletteContent content)
{
    // On a 700 high page this leaves 700 - 44 - 1 - 38 = 617, and on the corner radius page 200 -
    // 83 = 117.
    return paletteSize(content).height() - searchRowHeight - dividerHeight - footerHeight;
}

int PalettePageTable::verticalOffset(CommandPaletteContent content)
{
    return content == CommandPaletteContent::cornerRadius ? 200 : -50;
}
