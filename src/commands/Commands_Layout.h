#pragma once

#include "commands/DescribedCommand.h"

#include <functional>
#include <memory>
#include <vector>

class AnnotationManager;

// The layout commands of the selection: centring, aligning centres and edges, distributing,
// flipping, fitting to the screen and scaling. Each runs one operation of the store, which
// guards everything itself (nothing selected, already in place) and makes one undo step.

// Runs one store operation on the selection.
class SelectionOperationCommand final : public DescribedCommand {
public:
    using Operation = std::function<void(AnnotationManager&)>;
    SelectionOperationCommand(
        Description description, AnnotationManager& annotationManager, Operation operation);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    Operation operation_;
};

// Scales the selection to a fixed height, keeping its proportions: 18 for level 0, else
// 36 × level.
class SetScaleLevelCommand final : public DescribedCommand {
public:
    SetScaleLevelCommand(int level, AnnotationManager& annotationManager);
    void execute() override;

    double height() const { return height_; }

private:
    double height_;
    AnnotationManager& annotationManager_;
};

// The thirteen alignment, distribution, flip and fit commands, in registration order.
std::vector<std::unique_ptr<BaseCommand>> makeLayoutCommands(AnnotationManager& annotationManager);
// "scale_up_selected_annotations" (× 1.1) and "scale_down_selected_annotations" (× 0.9).
std::vector<std::unique_ptr<BaseCommand>> makeScaleStepCommands(
    AnnotationManager& annotationManager);
