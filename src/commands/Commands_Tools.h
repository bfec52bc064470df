#pragma once

#include "commands/DescribedCommand.h"
#include "models/AnnotationType.h"

#include <optional>

class AnnotationManager;

// Chooses a drawing tool and its fill variant. The bottom toolbar marks a tool button active
// when the store's tool and fill flag equal the command's.
class ChangeToolCommand final : public DescribedCommand {
public:
    // Described as "Set tool to " followed by the name.
    ChangeToolCommand(const QString& id, const QString& name, AnnotationType tool, bool isFilled,
        AnnotationManager& annotationManager);
    void execute() override;

    AnnotationType tool() const { return tool_; }
    bool isFilled() const { return isFilled_; }

private:
    bool isFilled_;
    AnnotationManager& annotationManager_;
    AnnotationType tool_;
};

// The tool and fill variant a command chooses.
struct ToolChoice {
    AnnotationType tool;
    bool isFilled = false;
};
// What the command chooses when it is a tool command; none for any other command.
std::optional<ToolChoice> toolChosenBy(const BaseCommand& command);

// Ends in-place text editing (the edited text ends up selected) and returns to the pen, also
// when no text was being edited.
class StopEditingTextCommand final : public DescribedCommand {
public:
    explicit StopEditingTextCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
