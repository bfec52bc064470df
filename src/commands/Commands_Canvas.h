#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"

#include "models/Color.h"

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

// The board backdrop: each run is one undoable step.

// Black board colour, or none when it already is black (white for the whiteboard).
class ToggleBlackboardCommand final : public DescribedCommand {
public:
    explicit ToggleBlackboardCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class ToggleWhiteboardCommand final : public DescribedCommand {
public:
    explicit ToggleWhiteboardCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Shows or hides the backdrop.
class ToggleBackgroundCommand final : public DescribedCommand {
public:
    explicit ToggleBackgroundCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Sets the backdrop colour for the colour edits (the SetBackgroundColor call); run by id it
// does nothing.
class SetBackgroundColorCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                        public CommandTaking<SetBackgroundColor> {
public:
    explicit SetBackgroundColorCommand(AnnotationManager& annotationManager);
    using CommandWithoutPlainRun::execute;
    void execute(const SetBackgroundColor& call) override { execute(call.color, call.isPreview); }
    // A preview records no undo step; a commit records one back to the colour before it.
    void execute(const Color& color, bool isPreview);

private:
    AnnotationManager& annotationManager_;
};
