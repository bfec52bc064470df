#pragma once

#include "ui/explorer/BoardExplorerController.h"

#include <QList>
#include <QWidget>

#include <memory>

class FolderTreeView;
class QScrollArea;
class KeybindingsSource;
class ToolbarButton;

// What the board explorer's widgets work with: the logic's peers and the shortcuts its buttons
// show.
struct BoardExplorerViewPeers {
    BoardExplorerPeers controller;
    // Null where the shortcuts are not kept: the buttons show the commands' built-in ones.
    const KeybindingsSource* keybindings = nullptr;
};

// The upper pane of the sidebar: the column of side buttons (one per registered command, a line
// above each group; it scrolls when the pane is shorter than the buttons), a line, and the
// folder tree. It owns the explorer's logic, shown with it:
// while the view is on screen the controller observes its notifications and, while the board
// explorer has the focus, watches the keys. Main thread only.
class BoardExplorerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double sideColumnWidth = 30;
    // The side column's paddings: above the buttons and on its leading side.
    static constexpr double sideColumnTop = 6;
    static constexpr double sideColumnLeading = 2;

    explicit BoardExplorerView(BoardExplorerViewPeers peers, QWidget* parent = nullptr);
    ~BoardExplorerView() override;

    BoardExplorerController& controller() const { return *controller_; }
    FolderTreeView* tree() const { return tree_; }
    // The column's scroll area, and the panel of buttons it scrolls.
    QScrollArea* sideColumn() const { return sideColumn_; }
    QWidget* sideButtonsPanel() const { return sideButtonsPanel_; }
    // The side column's buttons, top to bottom.
    QList<ToolbarButton*> sideButtons() const;
    // Draws the buttons' active state again (button 1 follows the palette's page) and their
    // shortcuts (each change of the key bindings does this).
    void refreshSideButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildSideColumn();

    BoardExplorerViewPeers peers_;
    std::unique_ptr<BoardExplorerController> controller_;
    QScrollArea* sideColumn_ = nullptr;
    QWidget* sideButtonsPanel_ = nullptr;
    FolderTreeView* tree_ = nullptr;
};
