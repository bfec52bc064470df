#pragma once

#include "ui/explorer/BoardExplorerController.h"

#include <QList>
#include <QWidget>

#include <memory>

class FolderTreeView;
class KeybindingsSource;
class ToolbarButton;

// What the board explorer's widgets work with: the logic's peers (all required but the
// palette) and the shortcuts its buttons show (none: the commands' built-in ones).
struct BoardExplorerViewPeers {
    BoardExplorerPeers controller;
    const KeybindingsSource* keybindings = nullptr;
};

// The upper pane of the sidebar: the column of side buttons (one per registered command, a line
// above each group), a line, and the folder tree. It owns the explorer's logic, shown with it:
// while the view is on screen the controller observes its notifications and, while the board
// explorer has the focus, watches the keys. Main thread only.
class BoardExplorerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double sideColumnWidth = 30;

    explicit BoardExplorerView(BoardExplorerViewPeers peers, QWidget* parent = nullptr);
    ~BoardExplorerView() override;

    BoardExplorerController& controller() const { return *controller_; }
    FolderTreeView* tree() const { return tree_; }
    QWidget* sideColumn() const { return sideColumn_; }
    // The side column's buttons, top to bottom.
    QList<ToolbarButton*> sideButtons() const;
    // Draws the buttons' active state again (button 1 follows the palette's page).
    void refreshSideButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildSideColumn();

    BoardExplorerViewPeers peers_;
    std::unique_ptr<BoardExplorerController> controller_;
    QWidget* sideColumn_ = nullptr;
    FolderTreeView* tree_ = nullptr;
};
