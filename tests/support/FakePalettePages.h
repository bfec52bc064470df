#pragma once

#include "commands/ToggleViewCommand.h"

// The palette as its pages and toggles reach it: the page shown (the one it starts with, then
// whatever show() asks for) and the hides counted.
class FakePalettePages final : public CommandPalettePages {
public:
    explicit FakePalettePages(CommandPaletteContent page = CommandPaletteContent::hidden)
        : shown(page)
    {
    }
    CommandPaletteContent content() const override { return shown; }
    void show(CommandPaletteContent page) override { shown = page; }
    void hide() override
    {
        shown = CommandPaletteContent::hidden;
        ++hides;
    }

    CommandPaletteContent shown;
    int hides = 0;
};
