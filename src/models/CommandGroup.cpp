/*
 * Gives a command category its English title by looking its bit value up in a constant table.
 */
#include "models/CommandGroup.h"

#include <QLatin1StringView>

#include <array>
#include <utility>

QString CommandGroup::description() const
{
    // The size is written out and has to match the rows. One row too many does not compile; one
    // too few leaves a zero-filled entry at the end, which the empty set would then match, giving
    // an empty title instead of "Unknown".
    static constexpr std::array<std::pair<qint64, QLatin1StringView>, 21> titles { {
        { DrawingToolsAndShapes, QLatin1StringView("Drawing Tools and Shapes") },
        { Opacity, QLatin1StringView("Opacity") },
        { ColorManagement, QLatin1StringView("Color Management") },
        { Size, QLatin1StringView("Size") },
        { CornerRadius, QLatin1StringView("Corner Radius") },
        { Scale, QLatin1StringView("Scale") },
        { MoveAnnotations, QLatin1StringView("Move Annotations") },
        { TransformationAndAlignment, QLatin1StringView("Transformation and Alignment") },
        { SelectionAndEditing, QLatin1StringView("Selection and Editing") },
        { CanvasManagement, QLatin1StringView("Canvas Management") },
        { UndoAndRedo, QLatin1StringView("Undo and Redo") },
        { ApplicationControl, QLatin1StringView("Application Control") },
        { Views, QLatin1StringView("Views") },
        { OtherCommands, QLatin1StringView("Other Commands") },
        { Text, QLatin1StringView("Text") },
        { Combos, QLatin1StringView("Combos") },
        { InvisibleToUser, QLatin1StringView("InvisibleToUser") },
        { Images, QLatin1StringView("Images") },
        { WindowManagement, QLatin1StringView("Window Management") },
        { BoardManagement, QLatin1StringView("Board Management") },
        { Layout, QLatin1StringView("Layout") },
    } };
    // The whole value is compared, not single bits: Size (0x8) with InvisibleToUser (0x10000) is
    // 0x10008, equals no row and falls through to "Unknown".
    for (const auto& [value, title] : titles) {
        if (value == rawValue_)
            return QString(title);
    }
    return QStringLiteral("Unknown");
}
