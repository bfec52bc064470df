#pragma once

#include "commands/DescribedCommand.h"
#include "store/LeftToolbarManager.h"

class AnnotationManager;
class BoardManager;
class CommandPalettePages;
class UIManager;

// A command that brings one explorer of the left sidebar forward and gives it the keyboard.
// `order` is its place among the sidebar's explorers. Main thread; the managers outlive the
// commands.
class FocusLeftToolbarContentCommand : public DescribedCommand {
public:
    LeftToolbarContent content() const { return content_; }
    void setContent(LeftToolbarContent content) { content_ = content; }
    double order() const { return order_; }
    void setOrder(double order) { order_ = order; }

protected:
    FocusLeftToolbarContentCommand(
        Description description, LeftToolbarContent content, double order)
        : DescribedCommand(std::move(description))
        , content_(content)
        , order_(order)
    {
    }

private:
    LeftToolbarContent content_;
    double order_;
};

// "focus_board_explorer": hides the palette, expands a sidebar that is neither expanded nor
// pinned, focuses the board explorer and brings it forward. Without a cursor it puts one on the
// open board (else the first board) and unfolds its folders; a cursor in place stays. The
// canvas selection is cleared. Without a palette there is nothing to hide.
class FocusBoardExplorerCommand final : public FocusLeftToolbarContentCommand {
public:
    FocusBoardExplorerCommand(AnnotationManager& annotationManager, UIManager& uiManager,
        BoardManager& boardManager, CommandPalettePages* commandPaletteManager,
        LeftToolbarManager& leftToolbarManager);
    void execute() override;

private:
    UIManager& uiManager_;
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    CommandPalettePages* commandPaletteManager_;
    LeftToolbarManager& leftToolbarManager_;
};

// "focus_layers_explorer": shows the interface, brings the layers explorer forward and focuses
// it.
class FocusLayersExplorerCommand final : public FocusLeftToolbarContentCommand {
public:
    FocusLayersExplorerCommand(LeftToolbarManager& leftToolbarManager, UIManager& uiManager);
    void execute() override;

private:
    LeftToolbarManager& leftToolbarManager_;
    UIManager& uiManager_;
};
