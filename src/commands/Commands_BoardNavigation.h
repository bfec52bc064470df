#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"

#include <QUuid>

class AnnotationManager;
class BoardManager;
class CommandPalettePages;
class UIManager;

// The commands that open another board and hand the keyboard back to the canvas. Opening a
// board is always the store's switchBoard(), which saves the board left, records the switch for
// undo and puts the explorer's cursor on the board opened; these commands add the folders that
// unfold around it. None registers an undo step of its own. Main thread; the managers outlive
// the commands.

// "select_board": opens a board the explorer or the palette's board page picked, through
// the SelectBoard call; run by id it does nothing. An id no board has is handed on to the switch,
// which refuses it.
class SelectBoardCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                 public CommandTaking<SelectBoard> {
public:
    SelectBoardCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
    using CommandWithoutPlainRun::execute;
    void execute(const SelectBoard& call) override { execute(call.boardId); }
    void execute(const QUuid& boardId);

private:
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
};

// "switch_to_next_board" and "switch_to_previous_board": open the board after or before the
// selected one in the explorer's order with every folder open; nothing at either end (no
// wrap-around) or without a selected board. The cursor moves to the target and its folders
// unfold before the switch.
class SwitchToAdjacentBoardCommand : public DescribedCommand {
public:
    void execute() override;

protected:
    SwitchToAdjacentBoardCommand(Description description, int step, BoardManager& boardManager,
        AnnotationManager& annotationManager, UIManager& uiManager);

private:
    int step_; // +1 or -1
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
};

class SwitchToNextBoardCommand final : public SwitchToAdjacentBoardCommand {
public:
    SwitchToNextBoardCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
};

class SwitchToPreviousBoardCommand final : public SwitchToAdjacentBoardCommand {
public:
    SwitchToPreviousBoardCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
};

// "switch_to_previously_active_board": opens the most recently used board other than the
// selected one (else the first other board by folder and name), so running it twice goes back
// and forth between two boards.
class SwitchToPreviouslyActiveBoardCommand final : public DescribedCommand {
public:
    SwitchToPreviouslyActiveBoardCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
    void execute() override;

private:
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
};

// "focus_active_board": hides the palette, takes the keyboard focus from every panel, returns to
// drawing and, while the interface shows, folds away each toolbar that is not pinned. Without a
// palette there is nothing to hide. The board store is taken for the registration's uniform
// construction and not used.
class FocusActiveBoardCommand final : public DescribedCommand {
public:
    FocusActiveBoardCommand(UIManager& uiManager, BoardManager& boardManager,
        CommandPalettePages* commandPaletteManager);
    void execute() override;

private:
    UIManager& uiManager_;
    CommandPalettePages* commandPaletteManager_;
};
