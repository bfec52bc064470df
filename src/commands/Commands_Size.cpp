/*
 * Forwards each size command to the store's selection value setters, which decide what the change
 * applies to. The level command carries its target size from construction, while the step commands
 * carry no amount and leave the step to the setter they call.
 */
#include "commands/Commands_Size.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/SelectionValueSetters.h"

namespace {

constexpr CommandGroup kSize { CommandGroup::Size };
// The groups are bit flags, so a hidden command still belongs to the Size group.
constexpr CommandGroup kHiddenSize { CommandGroup::Size | CommandGroup::InvisibleToUser };

} // namespace

// Level 3 gives size 12 and a visual aid of thickness 5. Level 0 gives size 0, but the added 2
// keeps its visual aid at thickness 2.
SetSizeLevelCommand::SetSizeLevelCommand(int level, AnnotationManager& annotationManager)
    : DescribedCommand({ CommandId::numbered(CommandId::setSizeLevelPrefix, level),
        QStringLiteral("Set size - Level %1").arg(level),
        QStringLiteral("Set the size to level %1").arg(level), VisualAid::thickness(level + 2),
        kSize })
    , annotationManager_(annotationManager)
    , size_(4.0 * level)
{
}

void SetSizeLevelCommand::execute()
{
    // Passes the stroke width value; the font size that goes with it is not computed here.
    annotationManager_.selectionValueSetters().setSize(size_);
}

IncreaseSizeCommand::IncreaseSizeCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QString(CommandId::increaseSize), QStringLiteral("Increase Size"),
        QStringLiteral("Increase Size"), VisualAid::icon(QStringLiteral("plus")), kSize })
    , annotationManager_(annotationManager)
{
}

void IncreaseSizeCommand::execute()
{
    annotationManager_.selectionValueSetters().increaseSize();
}

DecreaseSizeCommand::DecreaseSizeCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QString(CommandId::decreaseSize), QStringLiteral("Decrease Size"),
        QStringLiteral("Decrease Size"), VisualAid::icon(QStringLiteral("minus")), kSize })
    , annotationManager_(annotationManager)
{
}

void DecreaseSizeCommand::execute()
{
    annotationManager_.selectionValueSetters().decreaseSize();
}

// Shares the plus icon with IncreaseSizeCommand but is in the hidden group and calls the setter
// that leaves font sizes alone.
IncreaseStrokeWidthCommand::IncreaseStrokeWidthCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        { QString(CommandId::increaseStrokeWidth), QStringLiteral("Increase Stroke Width"),
            QStringLiteral("Increase the stroke width of selected annotations"),
            VisualAid::icon(QStringLiteral("plus")), kHiddenSize })
    , annotationManager_(annotationManager)
{
}

void IncreaseStrokeWidthCommand::execute()
{
    annotationManager_.selectionValueSetters().increaseStrokeWidth();
}

DecreaseStrokeWidthCommand::DecreaseStrokeWidthCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        { QString(CommandId::decreaseStrokeWidth), QStringLiteral("Decrease Stroke Width"),
            QStringLiteral("Decrease the stroke width of selected annotations"),
            VisualAid::icon(QStringLiteral("minus")), kHiddenSize })
    , annotationManager_(annotationManager)
{
}

void DecreaseStrokeWidthCommand::execute()
{
    // Like the increase, this applies no lower bound of its own and relies on the store's.
    annotationManager_.selectionValueSetters().decreaseStrokeWidth();
}
