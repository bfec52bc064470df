/*
 * Builds the commands that move, align, flip and resize the selection. The plain ones come from a
 * table: makeLayoutCommands() turns each row into a SelectionOperationCommand whose stored
 * function calls one SelectionGeometry operation. The scale steps use the same class with a factor
 * in place of a row, while the fixed levels have a class of their own that works out its height
 * once, in the constructor. The caller owns the returned commands; they keep a reference to the
 * annotation manager, which must outlive them.
 */
#include "commands/Commands_Layout.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/SelectionGeometry.h"

#include <QString>

namespace {

// One layout command as plain data. The texts are literals and the operation is a pointer, so the
// whole table can be constexpr.
struct Row {
    QLatin1StringView id;
    const char* name;
    const char* description;
    const char* icon;
    // Names an operation without an object; the geometry to call it on is fetched from the store
    // at each run. Only operations that take no arguments and return nothing fit here.
    void (SelectionGeometry::*operation)();
};

} // namespace

SelectionOperationCommand::SelectionOperationCommand(
    Description description, AnnotationManager& annotationManager, Operation operation)
    : DescribedCommand(std::move(description))
    , annotationManager_(annotationManager)
    , operation_(std::move(operation))
{
}

void SelectionOperationCommand::execute()
{
    // The function must not be empty, or std::function throws here. Both factories below pass a
    // lambda.
    operation_(annotationManager_);
}

// Level 3 gives a height of 36 × 3 = 108, shown as "108.0" in the name, and a visual aid of 4 × 3
// + 5 = 17. Level 0 would give a height of 0 by that rule, so it gets 18, half of level 1. The
// rule is written twice, because the base class is built before height_ has a value; change both
// together or the name will promise another height than the one set.
SetScaleLevelCommand::SetScaleLevelCommand(int level, AnnotationManager& annotationManager)
    : DescribedCommand({ CommandId::numbered(CommandId::setScaleLevelPrefix, level),
        QStringLiteral("Set Scale - Level %1 (set height %2 while keeping aspect ratio)")
            .arg(level)
            .arg(level == 0 ? 18.0 : 36.0 * level, 0, 'f', 1),
        QStringLiteral("Set the scale level to level %1").arg(level),
        VisualAid::scale(4.0 * level + 5), CommandGroup { CommandGroup::Scale } })
    , height_(level == 0 ? 18.0 : 36.0 * level)
    , annotationManager_(annotationManager)
{
}

void SetScaleLevelCommand::execute()
{
    // The target is a height and not a factor, so it does not depend on how large the selection is
    // now.
    annotationManager_.selectionGeometry().scaleSelectedAnnotationsToHeight(height_);
}

std::vector<std::unique_ptr<BaseCommand>> makeLayoutCommands(AnnotationManager& annotationManager)
{
    using M = SelectionGeometry;
    // The order of the rows is the order of the returned commands. A new operation without
    // arguments needs only a row here.
    static constexpr Row rows[] = {
        { CommandId::centerVertically, "Center Vertically",
            "Center selected annotations vertically",
            "arrow.right.and.line.vertical.and.arrow.left",
            &M::centerSelectedAnnotationsVertically },
        { CommandId::centerHorizontally, "Center Horizontally",
            "Center selected annotations horizontally",
            "arrow.down.and.line.horizontal.and.arrow.up",
            &M::centerSelectedAnnotationsHorizontally },
        { CommandId::alignVertically, "Align Vertically",
            "Align selected annotations vertically within their bounding box",
            "align.vertical.center", &M::alignSelectedAnnotationsVertically },
        { CommandId::alignHorizontally, "Align Horizontally",
            "Align selected annotations horizontally within their bounding box",
            "align.horizontal.center", &M::alignSelectedAnnotationsHorizontally },
        { CommandId::alignLeft, "Align Left", "Align selected annotations to the left edge",
            "align.horizontal.left", &M::alignSelectedAnnotationsLeft },
        { CommandId::alignRight, "Align Right", "Align selected annotations to the right edge",
            "align.horizontal.right", &M::alignSelectedAnnotationsRight },
        { CommandId::alignTop, "Align Top", "Align selected annotations to the top edge",
            "align.vertical.top", &M::alignSelectedAnnotationsTop },
        { CommandId::alignBottom, "Align Bottom", "Align selected annotations to the bottom edge",
            "align.vertical.bottom", &M::alignSelectedAnnotationsBottom },
        { CommandId::flipVertically, "Flip Vertically", "Flip selected annotations vertically",
            "arrow.up.arrow.down", &M::flipSelectedAnnotationsVertically },
        { CommandId::flipHorizontally, "Flip Horizontally",
            "Flip selected annotations horizontally", "arrow.left.arrow.right",
            &M::flipSelectedAnnotationsHorizontally },
        { CommandId::fitToScreen, "Fit to Screen",
            "Center selected annotations and scale them to fit the screen",
            "arrow.up.left.and.arrow.down.right.square", &M::fitSelectedAnnotationsToScreen },
        { CommandId::distributeHorizontally, "Distribute Horizontally",
            "Space selected annotations evenly horizontally", "distribute.horizontal",
            &M::distributeSelectedAnnotationsHorizontally },
        { CommandId::distributeVertically, "Distribute Vertically",
            "Space selected annotations evenly vertically", "distribute.vertical",
            &M::distributeSelectedAnnotationsVertically },
    };
    std::vector<std::unique_ptr<BaseCommand>> commands;
    for (const Row& row : rows) {
        // The lambda copies the operation out of the row and gets the store as its argument, so it
        // keeps no reference to the loop variable. The parentheses around the member access are
        // needed, since a call binds tighter than ".*".
        commands.push_back(std::make_unique<SelectionOperationCommand>(
            DescribedCommand::describeWithIcon(row.id, row.name, row.description, row.icon,
                CommandGroup::TransformationAndAlignment),
            annotationManager, [operation = row.operation](AnnotationManager& store) {
                (store.selectionGeometry().*operation)();
            }));
    }
    return commands;
}

std::vector<std::unique_ptr<BaseCommand>> makeScaleStepCommands(
    AnnotationManager& annotationManager)
{
    std::vector<std::unique_ptr<BaseCommand>> commands;
    // This helper captures by reference, which is fine only because it is used within this
    // function. The function it stores lives on in the command and so copies the factor.
    const auto add = [&](QLatin1StringView id, const char* name, const char* description,
                         const char* icon, double factor) {
        commands.push_back(std::make_unique<SelectionOperationCommand>(
            DescribedCommand::describeWithIcon(id, name, description, icon, CommandGroup::Scale),
            annotationManager, [factor](AnnotationManager& store) {
                store.selectionGeometry().scaleSelectedAnnotations(factor);
            }));
    };
    add(CommandId::scaleUpSelectedAnnotations,
        "Scale Up Selected Annotations (resize keeping aspect ratio)",
        "Increase the size of selected annotations", "arrow.up.left.and.arrow.down.right", 1.1);
    // The two steps do not cancel out: a height of 100 goes up to 110 and then down to 99.
    add(CommandId::scaleDownSelectedAnnotations,
        "Scale Down Selected Annotations (resize keeping aspect ratio)",
        "Decrease the size of selected annotations", "arrow.down.right.and.arrow.up.left", 0.9);
    return commands;
}
