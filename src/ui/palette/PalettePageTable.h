#pragma once

#include "models/PalettePages.h"

#include <QSize>

#include <functional>
#include <map>

class CommandPaletteController;
class QWidget;

// The views of the palette's pages, registered once by whoever owns each page, and the size of
// the palette on each page. A page without a registered view shows nothing. Main thread only.
class PalettePageTable {
public:
    // Makes the page's view for a palette that has just come on screen.
    using Factory = std::function<QWidget*(CommandPaletteController& controller, QWidget* parent)>;

    struct Page {
        Factory factory;
        PalettePageFrame frame = PalettePageFrame::none;
        PalettePageLife life = PalettePageLife::keptByThePalette;
    };

    static constexpr int searchRowHeight = 44;
    static constexpr int dividerHeight = 1;
    static constexpr int footerHeight = 38;

    // A later registration of the same page replaces the earlier one.
    void registerPage(CommandPaletteContent content, Factory factory, PalettePageFrame frame,
        PalettePageLife life = PalettePageLife::keptByThePalette);
    // With the frame and life of the page's row (PalettePages); nothing for hidden.
    void registerPage(CommandPaletteContent content, Factory factory);
    // None when nobody registered the page.
    const Page* page(CommandPaletteContent content) const;

    // The palette's width and height on the page: 300 wide on the colour, font, layer and corner
    // radius pages, 1000 on the shortcuts sheet, 600 elsewhere; 200 high on the corner radius
    // page, 700 elsewhere.
    static QSize paletteSize(CommandPaletteContent content);
    // What is left of the height for the page: less the search row, its divider and the footer
    // (whose top edge draws the divider above it).
    static int contentHeight(CommandPaletteContent content);
    // How far the palette sits below the overlay's centre: 200 on the corner radius page, -50
    // elsewhere.
    static int verticalOffset(CommandPaletteContent content);

private:
    std::map<CommandPaletteContent, Page> pages_;
};
