#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;
class UIManager;

// Commands on the open board as a whole and on the aids drawn over it.

// Empties the open board as one undoable step.
class ClearAnnotationsCommand final : public DescribedCommand {
public:
    explicit ClearAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class UndoCommand final : public DescribedCommand {
public:
    explicit UndoCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class RedoCommand final : public DescribedCommand {
public:
    explicit RedoCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// The four switches below change no undo history.

// Shows or hides the size labels of the selection; a save is requested.
class ToggleDimensionLabels final : public DescribedCommand {
public:
    explicit ToggleDimensionLabels(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Turns the snapping guides on or off; a save is requested.
class ToggleSnapGuides final : public DescribedCommand {
public:
    explicit ToggleSnapGuides(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Shows or hides the indicator in the top-left corner; saved with the next save.
class ToggleIndicatorCommand final : public DescribedCommand {
public:
    explicit ToggleIndicatorCommand(UIManager& uiManager);
    void execute() override;

private:
    UIManager& uiManager_;
};

class TogglePresentationModeCommand final : public DescribedCommand {
public:
    explicit TogglePresentationModeCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
