#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;

// The opacity ("transparency") and corner radius of the selection and the current style, at
// fixed levels or in steps. Each run on a selection is one undoable step.

// Level n: opacity 1 − n/10 on the current style and the selected items.
class SetTransparencyLevelCommand final : public DescribedCommand {
public:
    SetTransparencyLevelCommand(int level, AnnotationManager& annotationManager);
    double transparency() const { return transparency_; }
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    double transparency_;
};

// Level n: radius 8n on the selected rectangles and snips, their per-corner radii cleared.
class SetCornerRadiusLevelCommand final : public DescribedCommand {
public:
    SetCornerRadiusLevelCommand(int level, AnnotationManager& annotationManager);
    double radius() const { return radius_; }
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    double radius_;
};

// The steps start from the current style's opacity and set current style and selection to it
// less (more) 0.05, unless it is at or below 0.05 (at or above 0.95).
class IncreaseTransparencyCommand final : public DescribedCommand {
public:
    explicit IncreaseTransparencyCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class DecreaseTransparencyCommand final : public DescribedCommand {
public:
    explicit DecreaseTransparencyCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Every selected item's corner radius one up (down, never below 0); per-corner radii stay.
class IncreaseCornerRadiusCommand final : public DescribedCommand {
public:
    explicit IncreaseCornerRadiusCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class DecreaseCornerRadiusCommand final : public DescribedCommand {
public:
    explicit DecreaseCornerRadiusCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
