#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;

// Commands on the size of what is selected, or of the current tool's default when nothing is:
// the stroke width of drawn shapes and the font size of texts. The store bounds font sizes to
// [0.2, 1000] and stroke widths to [0, 1000]; each run is one undo step.

// Jumps to a fixed size: stroke width 4 × level, font size three times that.
class SetSizeLevelCommand final : public DescribedCommand {
public:
    // The level is a digit from 0 to 9.
    SetSizeLevelCommand(int level, AnnotationManager& annotationManager);
    void execute() override;

    double size() const { return size_; }

private:
    AnnotationManager& annotationManager_;
    double size_;
};

// Steps the font size of the selected texts and the stroke width of the selected shapes by one.
class IncreaseSizeCommand final : public DescribedCommand {
public:
    explicit IncreaseSizeCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class DecreaseSizeCommand final : public DescribedCommand {
public:
    explicit DecreaseSizeCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Steps the stroke width alone; hidden from the user's lists, run by id.
class IncreaseStrokeWidthCommand final : public DescribedCommand {
public:
    explicit IncreaseStrokeWidthCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class DecreaseStrokeWidthCommand final : public DescribedCommand {
public:
    explicit DecreaseStrokeWidthCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
