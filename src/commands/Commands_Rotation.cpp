/*
 * Rotates the selection by a relative angle, handing the turn and the Shift state to the store's
 * selection geometry. The two step commands pass a constant, positive for clockwise. The level
 * command instead works out the difference between its target angle and the present rotation of
 * one selected item, so it reaches an absolute position through the same relative call.
 */
#include "commands/Commands_Rotation.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "store/SelectionGeometry.h"
#include "utils/GeometryMath.h"

namespace {

DescribedCommand::Description describe(
    QString id, QString name, QString description, const QString& icon)
{
    return { std::move(id), std::move(name), std::move(description), VisualAid::icon(icon),
        CommandGroup { CommandGroup::TransformationAndAlignment } };
}

// The key is read when a command runs, not when it is built. Without a gesture Shift counts as not
// held.
bool gestureHoldsShift(const GestureState* gesture)
{
    return gesture && gesture->isShiftKeyPressed();
}

} // namespace

IncreaseRotationCommand::IncreaseRotationCommand(
    AnnotationManager& annotationManager, const GestureState* gesture)
    : DescribedCommand(
        describe(QString(CommandId::increaseRotation), QStringLiteral("Rotate Clockwise"),
            QStringLiteral("Rotate selection clockwise by 15 degrees (1/2 hour on a clock)"),
            QStringLiteral("arrow.clockwise")))
    , annotationManager_(annotationManager)
    , gesture_(gesture)
{
}

void IncreaseRotationCommand::execute()
{
    annotationManager_.selectionGeometry().rotateSelectionBy(
        rotationIncrement, gestureHoldsShift(gesture_));
}

DecreaseRotationCommand::DecreaseRotationCommand(
    AnnotationManager& annotationManager, const GestureState* gesture)
    : DescribedCommand(describe(QString(CommandId::decreaseRotation),
        QStringLiteral("Rotate Counter-Clockwise"),
        QStringLiteral("Rotate selection counter-clockwise by 15 degrees (1/2 hour on a clock)"),
        QStringLiteral("arrow.counterclockwise")))
    , annotationManager_(annotationManager)
    , gesture_(gesture)
{
}

void DecreaseRotationCommand::execute()
{
    annotationManager_.selectionGeometry().rotateSelectionBy(
        -rotationDecrement, gestureHoldsShift(gesture_));
}

namespace {

// Only 0 is mapped; other levels pass through unchecked.
int clockPositionOf(int level)
{
    return level == 0 ? 12 : level;
}

// 12 gives 0 rather than 360 degrees; 3 gives 90 and 11 gives 330.
double angleOf(int clockPosition)
{
    return clockPosition == 12 ? 0.0 : 30.0 * clockPosition;
}

} // namespace

// Level 3 gives "Rotate to 3 o'clock", 90° and the right arrow; level 0 gives 12 o'clock, 0° and
// the up arrow. The members are computed from level rather than from each other, because angle_ is
// declared, and so initialised, before clockPosition_.
SetRotationLevelCommand::SetRotationLevelCommand(
    int level, AnnotationManager& annotationManager, const GestureState* gesture)
    : DescribedCommand(describe(CommandId::numbered(CommandId::setRotationLevelPrefix, level),
        QStringLiteral("Rotate to %1 o'clock").arg(clockPositionOf(level)),
        QStringLiteral("Set the rotation to %1 o'clock position (%2°)")
            .arg(clockPositionOf(level))
            .arg(qRound(angleOf(clockPositionOf(level)))),
        clockIcon(clockPositionOf(level))))
    , annotationManager_(annotationManager)
    , gesture_(gesture)
    , angle_(angleOf(clockPositionOf(level)))
    , clockPosition_(clockPositionOf(level))
{
}

void SetRotationLevelCommand::execute()
{
    // Needed before begin() is dereferenced below, which an empty selection does not allow.
    if (annotationManager_.selectedAnnotations().isEmpty())
        return;
    // The first item the selection yields ends at the angle; a turn that is not finite
    // counts as 0.
    const std::optional<Annotation> reference
        = annotationManager_.getAnnotationById(*annotationManager_.selectedAnnotations().begin());
    // For 3 o'clock with the first item at 30 degrees, everything turns by 90 - 30 = 60 when Shift
    // is not held, so another item at 10 ends at 70. If the id finds no annotation, the selection
    // turns by the full angle.
    const double current = reference ? normalizedDegrees(reference->rotation) : 0.0;
    annotationManager_.selectionGeometry().rotateSelectionBy(
        angle_ - current, gestureHoldsShift(gesture_));
}

QString SetRotationLevelCommand::clockIcon(int clockPosition)
{
    // The four quarter hours get straight arrows, and the two hours between them share a diagonal.
    switch (clockPosition) {
    case 1:
    case 2:
        return QStringLiteral("arrow.up.right");
    case 3:
        return QStringLiteral("arrow.right");
    case 4:
    case 5:
        return QStringLiteral("arrow.down.right");
    case 6:
        return QStringLiteral("arrow.down");
    case 7:
    case 8:
        return QStringLiteral("arrow.down.left");
    case 9:
        return QStringLiteral("arrow.left");
    case 10:
    case 11:
        return QStringLiteral("arrow.up.left");
    case 12:
        return QStringLiteral("arrow.up");
    default:
        return QStringLiteral("clock");
    }
}
