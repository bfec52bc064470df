#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;

// Conversions between a solid colour and a two-stop gradient derived from it. Each converts, in
// this order of choice, the colour edit in progress (its starting style), else the selected
// items (the bottom-most one decides), else the current style. A target already of the wanted
// kind is left alone. Every item keeps its own opacity; each conversion is one undo step whose
// redo runs it again with the same arguments (reading opacities anew). A conversion of the
// colour edit replaces it with one on the result, keeping its first recorded styles; one of the
// selection leaves a new colour edit over it.

// Solid to gradient: the colour with saturation +0.2 and brightness −0.1, then with saturation
// −0.2 and brightness +0.1, at 0 and 1, left to right.
class ConvertToGradientCommand final : public DescribedCommand {
public:
    explicit ConvertToGradientCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Gradient to solid: the colour edit's focused stop, else the first stop, else black.
class ConvertToSolidCommand final : public DescribedCommand {
public:
    explicit ConvertToSolidCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
