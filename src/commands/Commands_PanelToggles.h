#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;
class BoardManager;
class UIManager;

// Commands that fold, unfold, show and hide the panels around the canvas.

// Expands every inspector section, or collapses them all when all are expanded; a save is
// requested.
class ToggleSectionsCommand final : public DescribedCommand {
public:
    ToggleSectionsCommand(UIManager& uiManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    UIManager& uiManager_;
    AnnotationManager& annotationManager_;
};

// Collapses every folder of the board explorer when any is expanded, else expands them all,
// nested ones included, keeping the explorer's cursor in view. Requests no save.
class ToggleFoldersCommand final : public DescribedCommand {
public:
    ToggleFoldersCommand(UIManager& uiManager, BoardManager& boardManager);
    void execute() override;

private:
    UIManager& uiManager_;
    BoardManager& boardManager_;
};

// Shows or hides the whole interface; a save is requested.
class ToggleUICommand final : public DescribedCommand {
public:
    ToggleUICommand(UIManager& uiManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    UIManager& uiManager_;
    AnnotationManager& annotationManager_;
};

// Cycles one toolbar between expanded-and-pinned and collapsed-and-unpinned (a toolbar only
// expanded, or only pinned, collapses), ends any hover of the panels and requests a save.
// While the interface is hidden it only reveals the interface with that toolbar expanded but
// unpinned, requesting no save.
class ToolbarToggleCommand : public DescribedCommand {
public:
    void execute() override;

protected:
    enum class Toolbar { left, right, bottom };
    ToolbarToggleCommand(Description description, Toolbar toolbar, UIManager& uiManager,
        AnnotationManager& annotationManager);

private:
    bool isExpanded() const;
    bool isPinned() const;
    void setExpandedAndPinned(bool expanded, bool pinned);

    Toolbar toolbar_;
    UIManager& uiManager_;
    AnnotationManager& annotationManager_;
};

// Collapsing the left toolbar also takes the keyboard focus from its explorers.
class ToggleLeftToolbarCommand final : public ToolbarToggleCommand {
public:
    ToggleLeftToolbarCommand(UIManager& uiManager, AnnotationManager& annotationManager);
};

class ToggleRightToolbarCommand final : public ToolbarToggleCommand {
public:
    ToggleRightToolbarCommand(UIManager& uiManager, AnnotationManager& annotationManager);
};

class ToggleBottomToolbarCommand final : public ToolbarToggleCommand {
public:
    ToggleBottomToolbarCommand(UIManager& uiManager, AnnotationManager& annotationManager);
};
