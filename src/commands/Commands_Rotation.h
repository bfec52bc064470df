#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;
class GestureState;

// Turning the selection by command: each drives the store's rotation as a drag on the rotation
// ring would, with one synthetic pointer position about the centre of the selection's box, so
// that the turn is one undo step "rotate", snapped as Shift snaps the drag while the canvas's
// gesture (when given) holds Shift. Nothing happens while nothing is selected.

// Turns the selection 15 degrees clockwise (with Shift held, to the next multiple of 15 for its
// first item).
class IncreaseRotationCommand final : public DescribedCommand {
public:
    IncreaseRotationCommand(AnnotationManager& annotationManager, const GestureState* gesture);
    void execute() override;

    static constexpr double rotationIncrement = 15;

private:
    AnnotationManager& annotationManager_;
    const GestureState* gesture_;
};

// Turns the selection 15 degrees counter-clockwise.
class DecreaseRotationCommand final : public DescribedCommand {
public:
    DecreaseRotationCommand(AnnotationManager& annotationManager, const GestureState* gesture);
    void execute() override;

    static constexpr double rotationDecrement = 15;

private:
    AnnotationManager& annotationManager_;
    const GestureState* gesture_;
};

// Turns the selection so that its first item points to a clock position: level 0 is 12 o'clock
// (0 degrees), level n the hour n (30 × n degrees); the others turn by the same amount.
class SetRotationLevelCommand final : public DescribedCommand {
public:
    SetRotationLevelCommand(
        int level, AnnotationManager& annotationManager, const GestureState* gesture);
    void execute() override;

    double angle() const { return angle_; }
    int clockPosition() const { return clockPosition_; }
    // The arrow symbol that points to the clock position; "clock" outside 1 … 12.
    static QString clockIcon(int clockPosition);

private:
    AnnotationManager& annotationManager_;
    const GestureState* gesture_;
    double angle_ = 0;
    int clockPosition_ = 12;
};
