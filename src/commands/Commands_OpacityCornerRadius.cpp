/*
 * Sets or steps the opacity and corner radius of the selection. The level commands fix their value
 * in the constructor and apply the same one at each run. The transparency steps read the current
 * style's opacity first and set a value computed from it, while the radius steps leave the
 * arithmetic to the store and then raise its shape update counter. The user sees transparency but
 * the store keeps opacity, so values are turned round on the way: more transparency means less
 * opacity.
 */
#include "commands/Commands_OpacityCornerRadius.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/ItemColouring.h"
#include "store/SelectionValueSetters.h"

namespace {

// Serves both as the size of a step and as the distance from 0 and 1 at which the steps stop.
constexpr double transparencyStep = 0.05;

// A swatch from one opacity to another, left to right, in the primary colour.
VisualAid opacitySwatch(double from, double to)
{
    // Equal ends give an even swatch, which the fixed levels use; the steps pass different ends to
    // show a direction.
    return VisualAid::primaryGradient({ from, to }, QPointF(0, 0.5), QPointF(1, 0.5));
}

DescribedCommand::Description describe(
    QString id, QString name, QString description, VisualAid visualAid, qint64 group)
{
    return { std::move(id), std::move(name), std::move(description), std::move(visualAid),
        CommandGroup { group } };
}

} // namespace

// Level 3 reads "30%", keeps a transparency of 0.3 and shows a swatch of opacity 0.7. Dividing by
// 10.0 matters: with a whole 10 the integer division would give 0 for levels 1 to 9.
SetTransparencyLevelCommand::SetTransparencyLevelCommand(
    int level, AnnotationManager& annotationManager)
    : DescribedCommand(describe(CommandId::numbered(CommandId::setTransparencyLevelPrefix, level),
        QStringLiteral("Set Transparency to %1%").arg(10 * level),
        QStringLiteral("Set annotation transparency to %1%").arg(10 * level),
        opacitySwatch(1 - level / 10.0, 1 - level / 10.0), CommandGroup::Opacity))
    , annotationManager_(annotationManager)
    , transparency_(level / 10.0)
{
}

void SetTransparencyLevelCommand::execute()
{
    ItemColouring(annotationManager_).setOpacity(1 - transparency_);
}

// Level 2 gives a radius of 16 and the text "16.0". The ".0" is fixed text after the number, which
// holds only while the radius per level is a whole number.
SetCornerRadiusLevelCommand::SetCornerRadiusLevelCommand(
    int level, AnnotationManager& annotationManager)
    : DescribedCommand(describe(CommandId::numbered(CommandId::setCornerRadiusLevelPrefix, level),
        QStringLiteral("Set Corner Radius - Level %1 (set corner radius to %2.0)")
            .arg(level)
            .arg(8 * level),
        QStringLiteral("Set the annotation's corner radius to level %1").arg(level),
        VisualAid::cornerRadius(level), CommandGroup::CornerRadius))
    , annotationManager_(annotationManager)
    , radius_(8.0 * level)
{
}

void SetCornerRadiusLevelCommand::execute()
{
    annotationManager_.selectionValueSetters().setCornerRadius(radius_, false);
}

IncreaseTransparencyCommand::IncreaseTransparencyCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        describe(QString(CommandId::increaseTransparency), QStringLiteral("Increase Transparency"),
            QStringLiteral("Increase transparency of selected annotations"),
            opacitySwatch(1.0, 0.3), CommandGroup::Opacity))
    , annotationManager_(annotationManager)
{
}

void IncreaseTransparencyCommand::execute()
{
    // Starts from the style and not from the items, so a mixed selection ends up even: with the
    // style at 0.5, items at 0.2 and 0.9 both go to 0.45.
    const double opacity = annotationManager_.currentStyle().leadingOpacity();
    // Testing before subtracting keeps the result above 0: 0.08 goes to 0.03, and the next run
    // changes nothing.
    if (opacity > transparencyStep)
        ItemColouring(annotationManager_).setOpacity(opacity - transparencyStep);
}

DecreaseTransparencyCommand::DecreaseTransparencyCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        describe(QString(CommandId::decreaseTransparency), QStringLiteral("Decrease Transparency"),
            QStringLiteral("Decrease transparency of selected annotations"),
            opacitySwatch(0.3, 1.0), CommandGroup::Opacity))
    , annotationManager_(annotationManager)
{
}

void DecreaseTransparencyCommand::execute()
{
    const double opacity = annotationManager_.currentStyle().leadingOpacity();
    // The mirror of the test above: 0.93 goes to 0.98 and stays there, so these steps do not pass
    // 1.
    if (opacity < 1 - transparencyStep)
        ItemColouring(annotationManager_).setOpacity(opacity + transparencyStep);
}

IncreaseCornerRadiusCommand::IncreaseCornerRadiusCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        describe(QString(CommandId::increaseCornerRadius), QStringLiteral("Increase Corner Radius"),
            QStringLiteral("Increase the corner radius of shapes"),
            VisualAid::icon(QStringLiteral("circle")), CommandGroup::CornerRadius))
    , annotationManager_(annotationManager)
{
}

void IncreaseCornerRadiusCommand::execute()
{
    annotationManager_.increaseCornerRadius();
    // Raised after the radii have changed, so whatever reacts to the counter finds the new values.
    // It goes up on each run, whether or not a radius changed.
    annotationManager_.setShapeNeedsUpdateCounter(annotationManager_.shapeNeedsUpdateCounter() + 1);
}

DecreaseCornerRadiusCommand::DecreaseCornerRadiusCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        describe(QString(CommandId::decreaseCornerRadius), QStringLiteral("Decrease Corner Radius"),
            QStringLiteral("Decrease the corner radius of shapes"),
            VisualAid::icon(QStringLiteral("square")), CommandGroup::CornerRadius))
    , annotationManager_(annotationManager)
{
}

void DecreaseCornerRadiusCommand::execute()
{
    annotationManager_.decreaseCornerRadius();
    // Goes up here too, although the radius goes down: the counter marks that something changed,
    // not in which direction.
    annotationManager_.setShapeNeedsUpdateCounter(annotationManager_.shapeNeedsUpdateCounter() + 1);
}
