#pragma once

#include "commands/DescribedCommand.h"
#include "models/PalettePages.h"

#include <memory>
#include <vector>

class CommandRegistry;

// The command palette as its page toggles use it.
class CommandPalettePages {
public:
    virtual ~CommandPalettePages() = default;
    virtual CommandPaletteContent content() const = 0;
    // Shows the page (nothing when it is already shown).
    virtual void show(CommandPaletteContent content) = 0;
    virtual void hide() = 0;
};

// A command that shows one page of the palette, or hides the palette when that page is shown.
// Without a palette it toggles nothing.
class ToggleViewCommand : public DescribedCommand {
public:
    CommandPaletteContent content() const { return content_; }
    // Its place among the palette's page toggles.
    double order() const { return order_; }
    void execute() override { togglePage(); }

protected:
    ToggleViewCommand(Description description, CommandPaletteContent content, double order,
        CommandPalettePages* palette)
        : DescribedCommand(std::move(description))
        , content_(content)
        , order_(order)
        , palette_(palette)
    {
    }
    // Described by the page's row: its toggle's id, name, description, symbol and order, in the
    // Views group.
    ToggleViewCommand(const PalettePage& page, CommandPalettePages* palette);

    void togglePage()
    {
        if (!palette_)
            return;
        if (palette_->content() == content_)
            palette_->hide();
        else
            palette_->show(content_);
    }

private:
    CommandPaletteContent content_;
    double order_;
    CommandPalettePages* palette_;
};

// The registered commands that show or hide a view, in the registry's name order.
std::vector<std::shared_ptr<ToggleViewCommand>> viewToggles(const CommandRegistry& registry);
