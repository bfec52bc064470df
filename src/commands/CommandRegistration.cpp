// The registration table: which command classes are built, with which managers, in which order.

#include "commands/CommandRegistration.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_Application.h"
#include "commands/Commands_Arrangement.h"
#include "commands/Commands_Canvas.h"
#include "commands/Commands_Layout.h"
#include "commands/Commands_Size.h"
#include "commands/Commands_Tools.h"
#include "commands/ToggleDesktopIconsCommand.h"
#include "commands/ValueCommands.h"
#include "commands/ZoomCommands.h"
#include "platform/NotificationCenter.h"

#include <QString>

#include <memory>

namespace {

template <typename Command, typename... Arguments>
void add(CommandRegistry& registry, Arguments&&... arguments)
{
    registry.registerCommand(std::make_shared<Command>(std::forward<Arguments>(arguments)...));
}

void registerBasicMacOSCommands(CommandRegistry& registry)
{
    add<QuitAppCommand>(registry);
    add<HideAppCommand>(registry);
    add<HideOthersCommand>(registry);
}

void registerToolCommands(CommandRegistry& registry, const CommandManagers& m)
{
    struct Row {
        const char* id;
        const char* name;
        AnnotationType tool;
        bool isFilled;
    };
    static constexpr Row rows[] = {
        { "change_tool_eraser", "Change Tool to Eraser", AnnotationType::eraser, false },
        { "change_tool_pen", "Change Tool to Pen", AnnotationType::pen, false },
        { "change_tool_rectangle", "Change Tool to Rectangle", AnnotationType::rectangle, false },
        { "change_tool_rectangle_filled", "Change Tool to Filled Rectangle",
            AnnotationType::rectangle, true },
        { "change_tool_circle", "Change Tool to Circle", AnnotationType::circle, false },
        { "change_tool_circle_filled", "Change Tool to Filled Circle", AnnotationType::circle,
            true },
        { "change_tool_line", "Change Tool to Line", AnnotationType::line, false },
        { "change_tool_arrow", "Change Tool to Arrow", AnnotationType::arrow, false },
        { "change_tool_text", "Change Tool to Text", AnnotationType::text, false },
        { "change_tool_snip", "Change Tool to Snip", AnnotationType::snip, false },
        { "change_tool_move", "Change Tool to Move", AnnotationType::move, false },
        { "change_tool_hand", "Change Tool to Hand", AnnotationType::hand, false },
    };
    for (const Row& row : rows) {
        add<ChangeToolCommand>(registry, QString::fromUtf8(row.id), QString::fromUtf8(row.name),
            row.tool, row.isFilled, *m.annotationManager);
    }
}

void registerOtherCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    add<ToggleDimensionLabels>(registry, store);
    add<ToggleSnapGuides>(registry, store);
    add<SelectPreviousAnnotation>(registry, store);
    add<SelectNextAnnotation>(registry, store);
    add<SendBackwardCommand>(registry, store);
    add<BringForwardCommand>(registry, store);
    add<SetStrokeWidthCommand>(registry, store);
    add<IncreaseStrokeWidthCommand>(registry, store);
    add<DecreaseStrokeWidthCommand>(registry, store);
    add<SetTextSizeCommand>(registry, store);
    add<SetAbsoluteWidthCommand>(registry, store);
    add<SetAbsoluteHeightCommand>(registry, store);
    add<SetRelativeScaleCommand>(registry, store);
    add<UpdatePositionCommand>(registry, store);
    add<SetRotationCommand>(registry, store);
    add<ClearAnnotationsCommand>(registry, store);
    add<UndoCommand>(registry, store);
    add<RedoCommand>(registry, store);
    add<IncreaseSizeCommand>(registry, store);
    add<DecreaseSizeCommand>(registry, store);
    add<BringToFrontCommand>(registry, store);
    add<SendToBackCommand>(registry, store);
    add<StopEditingTextCommand>(registry, store);
    add<SetCornerRadiusCommand>(registry, store);
    for (std::unique_ptr<BaseCommand>& command : makeScaleStepCommands(store))
        registry.registerCommand(std::move(command));
    add<SelectAllAnnotationsCommand>(registry, store);
    add<UpdateSelectedIndividualCornerRadiusCommand>(registry, store);
}

// The eight arrow-key nudges: one point, then ten.
void registerMovementCommands(CommandRegistry& registry, const CommandManagers& m)
{
    struct Row {
        const char* id;
        const char* direction;
        const char* label;
        double dx;
        double dy;
    };
    static constexpr Row rows[] = {
        { "move_selected_annotations_left", "left", "left", -1, 0 },
        { "move_selected_annotations_right", "right", "right", 1, 0 },
        { "move_selected_annotations_up", "up", "up", 0, -1 },
        { "move_selected_annotations_down", "down", "down", 0, 1 },
        { "move_selected_annotations_left_fast", "left", "left x 10", -10, 0 },
        { "move_selected_annotations_right_fast", "right", "right x 10", 10, 0 },
        { "move_selected_annotations_up_fast", "up", "up x 10", 0, -10 },
        { "move_selected_annotations_down_fast", "down", "down x 10", 0, 10 },
    };
    for (const Row& row : rows) {
        add<MoveSelectedAnnotationsDirectionCommand>(registry, QString::fromUtf8(row.id),
            QString::fromUtf8(row.direction), QString::fromUtf8(row.label), QPointF(row.dx, row.dy),
            *m.annotationManager);
    }
}

// The level commands, all families of level 0, then of level 1, and so on.
void registerLevelCommands(CommandRegistry& registry, const CommandManagers& m)
{
    for (int level = 0; level <= 9; ++level) {
        add<SetSizeLevelCommand>(registry, level, *m.annotationManager);
        add<SetScaleLevelCommand>(registry, level, *m.annotationManager);
    }
}

// The value commands of sizes come first; two of them replace those of the other commands.
void registerLayoutCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    add<SetWidthCommand>(registry, store);
    add<SetHeightCommand>(registry, store);
    add<SetAbsoluteWidthCommand>(registry, store);
    add<SetAbsoluteHeightCommand>(registry, store);
    for (std::unique_ptr<BaseCommand>& command : makeLayoutCommands(*m.annotationManager))
        registry.registerCommand(std::move(command));
}

// The text value commands; "set_text_size" replaces the one of the other commands.
void registerTextCommands(CommandRegistry& registry, const CommandManagers& m)
{
    add<SetTextSizeCommand>(registry, *m.annotationManager);
    add<SetLineHeightCommand>(registry, *m.annotationManager);
}

void registerWindowManagementCommands(CommandRegistry& registry, const CommandManagers& m)
{
    add<TogglePresentationModeCommand>(registry, *m.annotationManager);
    add<ToggleIndicatorCommand>(registry, *m.uiManager);
    add<SetZoomScaleCommand>(registry, *m.zoomManager);
    add<UpdateZoomOffsetCommand>(registry, *m.zoomManager);
    add<ToggleWindowVisibilityCommand>(registry, *m.windowManager, *m.keybindingsManager);
    add<ToggleDesktopIconsCommand>(registry, m.desktopIcons);
    add<TogglePassthroughCommand>(registry, *m.windowManager);
}

// The ten zoom commands, then the nine fixed levels.
void registerZoomCommands(CommandRegistry& registry, const CommandManagers& m)
{
    for (std::unique_ptr<BaseCommand>& command :
        makeZoomCommands(*m.zoomManager, *m.annotationManager))
        registry.registerCommand(std::move(command));
}

} // namespace

void registerCommands(CommandRegistry& registry, const CommandManagers& managers)
{
    registerBasicMacOSCommands(registry);
    registerToolCommands(registry, managers);
    registerOtherCommands(registry, managers);
    registerLevelCommands(registry, managers);
    registerMovementCommands(registry, managers);
    registerLayoutCommands(registry, managers);
    registerTextCommands(registry, managers);
    registry.registerComboCommands();
    registerWindowManagementCommands(registry, managers);
    registerZoomCommands(registry, managers);
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
}
