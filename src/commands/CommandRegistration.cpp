// The registration table: which command classes are built, with which managers, in which order.

#include "commands/CommandRegistration.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_AI.h"
#include "commands/Commands_Application.h"
#include "commands/Commands_Arrangement.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/Commands_BoardDeletion.h"
#include "commands/Commands_BoardNavigation.h"
#include "commands/Commands_BoardPlacement.h"
#include "commands/Commands_BoardRenaming.h"
#include "commands/Commands_Canvas.h"
#include "commands/Commands_Color.h"
#include "commands/Commands_ColorConversion.h"
#include "commands/Commands_Documents.h"
#include "commands/Commands_Edit.h"
#include "commands/Commands_Images.h"
#include "commands/Commands_Layout.h"
#include "commands/Commands_OpacityCornerRadius.h"
#include "commands/Commands_PaletteToggles.h"
#include "commands/Commands_PanelToggles.h"
#include "commands/Commands_Rotation.h"
#include "commands/Commands_Size.h"
#include "commands/Commands_Text.h"
#include "commands/Commands_Tools.h"
#include "commands/CopyExplorerItemCommand.h"
#include "commands/FocusLeftToolbarContentCommand.h"
#include "commands/RenameLayerCommand.h"
#include "commands/SaveAsSketchCommand.h"
#include "commands/ToggleDesktopIconsCommand.h"
#include "commands/ValueCommands.h"
#include "commands/ZoomCommands.h"
#include "models/CommandIds.h"
#include "models/StandardColors.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "store/AnnotationManager.h"

#include <QString>

#include <memory>

namespace {

// Builds one command and hands it to the registry. The registry comes first and is not passed on
// to the command's constructor, so a command that needs it as well has to be given it a second
// time among the arguments.
template <typename Command, typename... Arguments>
void add(CommandRegistry& registry, Arguments&&... arguments)
{
    // Forwarding keeps the store and the other managers references to the caller's objects, while
    // temporaries such as the built id strings are moved into the constructor.
    registry.registerCommand(std::make_shared<Command>(std::forward<Arguments>(arguments)...));
}

// None of these three takes the store, so they are built straight from the managers.
void registerBasicMacOSCommands(CommandRegistry& registry, const CommandManagers& m)
{
    add<QuitAppCommand>(registry, m.applicationQuit);
    add<HideAppCommand>(registry);
    add<HideOthersCommand>(registry, m.otherPrograms);
}

// Builds one command per plain colour from a table, then the two gradients and the two
// conversions. The annotation manager is dereferenced without a check, so it must be set.
void registerColorCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    // The lower-case word ends the command's id and the capitalised one ends its display name;
    // both are kept so that neither has to be derived from the other.
    struct Swatch {
        const char* word;
        const char* capitalised;
        Color color;
    };
    const Swatch swatches[] = {
        { "red", "Red", StandardColors::red },
        { "green", "Green", StandardColors::green },
        { "blue", "Blue", StandardColors::blue },
        { "yellow", "Yellow", StandardColors::yellow },
        { "orange", "Orange", StandardColors::orange },
        { "purple", "Purple", StandardColors::purple },
        { "white", "White", StandardColors::white },
        { "black", "Black", StandardColors::black },
    };
    for (const Swatch& swatch : swatches) {
        // For the first row this gives the id "change_color_red" and the name "Change Color to
        // Red". Stored recents refer to commands by id, so changing a word in the table would cut
        // them off from the command.
        add<ChangeColorCommand>(registry,
            QStringLiteral("change_color_") + QLatin1String(swatch.word),
            QStringLiteral("Change Color to ") + QLatin1String(swatch.capitalised), swatch.color,
            store);
    }
    // Both points have x at 0.5 while y goes from 0 to 1, so the gradient's axis runs straight
    // down the middle with no sideways slant.
    const UnitPoint top { 0.5, 0 };
    const UnitPoint bottom { 0.5, 1 };
    add<ChangeColorToGradientCommand>(registry, QString(CommandId::changeColorGradientDark),
        QStringLiteral("Change Color to Gradient (dark colors)"),
        std::vector<Color> { StandardColors::blue, StandardColors::purple }, top, bottom, store);
    add<ChangeColorToGradientCommand>(registry, QString(CommandId::changeColorGradientLight),
        QStringLiteral("Change Color to Gradient (light colors)"),
        std::vector<Color> { StandardColors::green, StandardColors::yellow }, top, bottom, store);
    add<ConvertToGradientCommand>(registry, store);
    add<ConvertToSolidCommand>(registry, store);
}

// One class serves all the tools; a row supplies what differs between them.
void registerToolCommands(CommandRegistry& registry, const CommandManagers& m)
{
    struct Row {
        QLatin1StringView id;
        const char* name;
        AnnotationType tool;
        // Tells apart two rows with the same tool: rectangle and circle each appear once unfilled
        // and once filled, under different ids. The other tools have a single row with false.
        bool isFilled;
    };
    static constexpr Row rows[] = {
        { CommandId::changeToolEraser, "Change Tool to Eraser", AnnotationType::eraser, false },
        { CommandId::changeToolPen, "Change Tool to Pen", AnnotationType::pen, false },
        { CommandId::changeToolRectangle, "Change Tool to Rectangle", AnnotationType::rectangle,
            false },
        { CommandId::changeToolRectangleFilled, "Change Tool to Filled Rectangle",
            AnnotationType::rectangle, true },
        { CommandId::changeToolCircle, "Change Tool to Circle", AnnotationType::circle, false },
        { CommandId::changeToolCircleFilled, "Change Tool to Filled Circle", AnnotationType::circle,
            true },
        { CommandId::changeToolLine, "Change Tool to Line", AnnotationType::line, false },
        { CommandId::changeToolArrow, "Change Tool to Arrow", AnnotationType::arrow, false },
        { CommandId::changeToolText, "Change Tool to Text", AnnotationType::text, false },
        { CommandId::changeToolSnip, "Change Tool to Snip", AnnotationType::snip, false },
        { CommandId::changeToolMove, "Change Tool to Move", AnnotationType::move, false },
        { CommandId::changeToolHand, "Change Tool to Hand", AnnotationType::hand, false },
    };
    for (const Row& row : rows) {
        add<ChangeToolCommand>(registry, QString(row.id), QString::fromUtf8(row.name), row.tool,
            row.isFilled, *m.annotationManager);
    }
}

// The toggles of the palette's pages whose rows are entered among the other commands (or with
// the page toggles), in the order of the rows. Two pages' toggles do more than toggle.
void registerPageToggles(CommandRegistry& registry, const CommandManagers& m, bool otherCommands)
{
    // The function runs twice, once with true and once with false. A page's flag matches exactly
    // one of these passes, so every page gets its toggle once, and the pass decides where among
    // the other commands it is registered.
    for (const PalettePage& page : PalettePages::rows()) {
        if (page.registeredWithOtherCommands != otherCommands)
            continue;
        // The page's content picks the class. These two toggles also need the store, and the
        // colour selector's takes the registry by pointer; any other page is served by the general
        // toggle, which is given the page's row itself, so a new plain page needs no branch here.
        if (page.content == CommandPaletteContent::cornerRadius)
            add<ToggleCornerRadiusEditorCommand>(registry, m.commandPalette, *m.annotationManager);
        else if (page.content == CommandPaletteContent::colorSelector)
            add<ToggleColorSelectorCommand>(
                registry, *m.annotationManager, &registry, m.commandPalette);
        else
            add<PageToggleCommand>(registry, page, m.commandPalette);
    }
}

// Registers the large mixed group of editing commands. It runs before the layout and text
// commands, and that order matters: a few ids are registered here and again there, and the later
// command takes the place of the earlier one. The store and the UI manager must be set, while the
// left toolbar and board managers may be null, which leaves out the commands that depend on them.
void registerOtherCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    // Without a left toolbar there is no rename command for layers. The clock is optional on its
    // own: when none is given, the system clock is used.
    if (m.leftToolbarManager) {
        add<RenameLayerCommand>(registry, store, *m.uiManager, *m.leftToolbarManager,
            m.commandPalette, m.clock ? *m.clock : Clock::system());
    }
    add<IncreaseRotationCommand>(registry, store, m.gesture);
    add<DecreaseRotationCommand>(registry, store, m.gesture);
    add<ToggleDimensionLabels>(registry, store);
    add<ToggleSnapGuides>(registry, store);
    add<SelectPreviousAnnotation>(registry, store);
    add<SelectNextAnnotation>(registry, store);
    // The registry appears twice: first as the place to register in, then as an argument of the
    // command itself.
    add<ImportImageCommand>(registry, store, registry, m.fileDialogs);
    add<UpdateImageOpacityCommand>(registry);
    add<ExportToPNGCommand>(registry, store, m.fileDialogs);
    add<InsertImageCommand>(registry, store);
    add<ToggleSectionsCommand>(registry, *m.uiManager, store);
    add<SendBackwardCommand>(registry, store);
    add<BringForwardCommand>(registry, store);
    add<SetStrokeWidthCommand>(registry, store);
    add<IncreaseStrokeWidthCommand>(registry, store);
    add<DecreaseStrokeWidthCommand>(registry, store);
    // Not the instance that stays: registerTextCommands() runs later and registers the same class
    // again.
    add<SetTextSizeCommand>(registry, store);
    // This command and the absolute height below are registered once more by
    // registerLayoutCommands(), whose instances replace these.
    add<SetAbsoluteWidthCommand>(registry, store);
    add<SetAbsoluteHeightCommand>(registry, store);
    add<SetRelativeScaleCommand>(registry, store);
    add<UpdatePositionCommand>(registry, store);
    add<SetRotationCommand>(registry, store);
    add<UpdateColorCommand>(registry, store);
    add<IncreaseTransparencyCommand>(registry, store);
    add<DecreaseTransparencyCommand>(registry, store);
    add<ClearAnnotationsCommand>(registry, store);
    // The same condition guards the whole board group in registerBoardManagementCommands(), so
    // without a board manager neither this import nor the board commands exist. The clock here is
    // the store's own, not the one from the managers.
    if (m.boardManager) {
        add<ImportOnboardingCommand>(
            registry, *m.boardManager, *m.uiManager, store, m.commandPalette, store.clock());
    }
    add<UndoCommand>(registry, store);
    add<RedoCommand>(registry, store);
    add<IncreaseSizeCommand>(registry, store);
    add<DecreaseSizeCommand>(registry, store);
    add<BringToFrontCommand>(registry, store);
    add<SendToBackCommand>(registry, store);
    add<ToggleColorPickModeCommand>(registry, store);
    add<DeleteSelectedAnnotationsCommand>(registry, store);
    add<StopEditingTextCommand>(registry, store);
    add<IncreaseCornerRadiusCommand>(registry, store);
    add<SetCornerRadiusCommand>(registry, store);
    add<DecreaseCornerRadiusCommand>(registry, store);
    // The factory returns unique pointers. Each is moved into the registry, which shares ownership
    // from then on, and the loop's list is left with empty pointers. The loop variable must
    // therefore stay a non-const reference.
    for (std::unique_ptr<BaseCommand>& command : makeScaleStepCommands(store))
        registry.registerCommand(std::move(command));
    add<PasteCommand>(registry, store);
    add<SelectAllAnnotationsCommand>(registry, store);
    add<CopySelectedAnnotationsCommand>(registry, store);
    add<CutSelectedAnnotationsCommand>(registry, store);
    add<DuplicateSelectionCommand>(registry, store);
    add<EscapeCommand>(registry, store, m.commandPalette);
    // First of the two passes over the palette pages: the ones flagged as belonging with the other
    // commands. The rest follow in registerCommandPaletteViewCommands().
    registerPageToggles(registry, m, true);
    add<UpdateSelectedIndividualCornerRadiusCommand>(registry, store);
}

// The eight arrow-key nudges: one point, then ten.
void registerMovementCommands(CommandRegistry& registry, const CommandManagers& m)
{
    // The direction is the same for a slow and a fast row, so only the label and the offset set
    // them apart. Offsets are in x and y with y growing downwards: "up x 10" is dx 0, dy -10.
    struct Row {
        QLatin1StringView id;
        const char* direction;
        const char* label;
        double dx;
        double dy;
    };
    static constexpr Row rows[] = {
        { CommandId::moveSelectedAnnotationsLeft, "left", "left", -1, 0 },
        { CommandId::moveSelectedAnnotationsRight, "right", "right", 1, 0 },
        { CommandId::moveSelectedAnnotationsUp, "up", "up", 0, -1 },
        { CommandId::moveSelectedAnnotationsDown, "down", "down", 0, 1 },
        { CommandId::moveSelectedAnnotationsLeftFast, "left", "left x 10", -10, 0 },
        { CommandId::moveSelectedAnnotationsRightFast, "right", "right x 10", 10, 0 },
        { CommandId::moveSelectedAnnotationsUpFast, "up", "up x 10", 0, -10 },
        { CommandId::moveSelectedAnnotationsDownFast, "down", "down x 10", 0, 10 },
    };
    // The two offsets of a row become one point: the row for "left" passes (-1, 0), its fast
    // partner (-10, 0).
    for (const Row& row : rows) {
        add<MoveSelectedAnnotationsDirectionCommand>(registry, QString(row.id),
            QString::fromUtf8(row.direction), QString::fromUtf8(row.label), QPointF(row.dx, row.dy),
            *m.annotationManager);
    }
}

// Second pass over the palette pages, taking those the first one skipped, and then the command
// that generates annotations, which is given the registry as its own argument too.
void registerCommandPaletteViewCommands(CommandRegistry& registry, const CommandManagers& m)
{
    registerPageToggles(registry, m, false);
    add<AIGenerateAnnotationsCommand>(registry, registry);
}

void registerLeftToolbarViewCommands(CommandRegistry& registry, const CommandManagers& m)
{
    // Like the layer renaming command, this one exists only when there is a left toolbar manager.
    if (m.leftToolbarManager)
        add<FocusLayersExplorerCommand>(registry, *m.leftToolbarManager, *m.uiManager);
}

// The level commands, interleaved: every family's level 0, then level 1, and so on.
void registerLevelCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    // Both ends count, so there are ten levels and, with five families, fifty commands. The order
    // is transparency, size, corner radius, scale and rotation for level 0, then the same five for
    // level 1, up to level 9.
    for (int level = 0; level <= 9; ++level) {
        add<SetTransparencyLevelCommand>(registry, level, store);
        add<SetSizeLevelCommand>(registry, level, store);
        add<SetCornerRadiusLevelCommand>(registry, level, store);
        add<SetScaleLevelCommand>(registry, level, store);
        // Rotation is the one family here that also takes the gesture, as the rotation steps among
        // the other commands do.
        add<SetRotationLevelCommand>(registry, level, store, m.gesture);
    }
}

// The value commands of sizes come first; two of them replace those of the other commands.
void registerLayoutCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    add<SetWidthCommand>(registry, store);
    add<SetHeightCommand>(registry, store);
    // This and the next line replace the commands of the same classes from
    // registerOtherCommands(). Calling this function before that one would leave the other
    // instances in the registry instead.
    add<SetAbsoluteWidthCommand>(registry, store);
    add<SetAbsoluteHeightCommand>(registry, store);
    add<AutoSizeTextCommand>(registry, store);
    add<AutoHeightTextCommand>(registry, store);
    add<FixedSizeTextCommand>(registry, store);
    // These commands come as a ready-made list, so their ids and order are set by the factory;
    // ownership moves to the registry one by one.
    for (std::unique_ptr<BaseCommand>& command : makeLayoutCommands(store))
        registry.registerCommand(std::move(command));
}

// "set_text_size" replaces the one of the other commands.
void registerTextCommands(CommandRegistry& registry, const CommandManagers& m)
{
    AnnotationManager& store = *m.annotationManager;
    add<ApplyFontFamilyCommand>(registry, store);
    add<ToggleBoldCommand>(registry, store);
    add<IncreaseTextSizeCommand>(registry, store);
    add<DecreaseTextSizeCommand>(registry, store);
    // Has to run after registerOtherCommands() for this instance to be the one that stays.
    add<SetTextSizeCommand>(registry, store);
    add<AlignTextLeftCommand>(registry, store);
    add<AlignTextCenterCommand>(registry, store);
    add<AlignTextRightCommand>(registry, store);
    add<ToggleUnderlineCommand>(registry, store);
    add<ToggleItalicCommand>(registry, store);
    add<AutoLineHeightCommand>(registry, store);
    add<IncreaseLineHeightCommand>(registry, store);
    add<DecreaseLineHeightCommand>(registry, store);
    add<SetLineHeightCommand>(registry, store);
}

// Registers what acts on the windows, the backdrop and the toolbars. The annotation, UI, zoom,
// window and keybindings managers are dereferenced without a check, so all five must be set by the
// time this runs.
void registerWindowManagementCommands(CommandRegistry& registry, const CommandManagers& m)
{
    add<TogglePresentationModeCommand>(registry, *m.annotationManager);
    add<ToggleIndicatorCommand>(registry, *m.uiManager);
    add<SetZoomScaleCommand>(registry, *m.zoomManager);
    add<UpdateZoomOffsetCommand>(registry, *m.zoomManager);
    add<ToggleWindowVisibilityCommand>(registry, *m.windowManager, *m.keybindingsManager);
    add<ToggleDesktopIconsCommand>(registry, m.desktopIcons);
    add<TogglePassthroughCommand>(registry, *m.windowManager);
    add<ToggleBackgroundCommand>(registry, *m.annotationManager);
    add<SetBackgroundColorCommand>(registry, *m.annotationManager);
    add<ToggleBlackboardCommand>(registry, *m.annotationManager);
    add<ToggleWhiteboardCommand>(registry, *m.annotationManager);
    add<ToggleUICommand>(registry, *m.uiManager, *m.annotationManager);
    add<ToggleLeftToolbarCommand>(registry, *m.uiManager, *m.annotationManager);
    add<ToggleRightToolbarCommand>(registry, *m.uiManager, *m.annotationManager);
    add<ToggleBottomToolbarCommand>(registry, *m.uiManager, *m.annotationManager);
}

// The ten zoom commands, then the nine fixed levels.
void registerZoomCommands(CommandRegistry& registry, const CommandManagers& m)
{
    // The factory needs both managers non-null, since they are dereferenced for the call. Each
    // command is moved out of the returned list into the registry.
    for (std::unique_ptr<BaseCommand>& command :
        makeZoomCommands(*m.zoomManager, *m.annotationManager))
        registry.registerCommand(std::move(command));
}

// The board, folder and document commands, in the order of their table.
void registerBoardManagementCommands(CommandRegistry& registry, const CommandManagers& m)
{
    // A missing board manager is allowed and simply means that none of the commands below are
    // registered. The references that follow can then be taken without further checks on it.
    if (!m.boardManager)
        return;
    BoardManager& boards = *m.boardManager;
    AnnotationManager& store = *m.annotationManager;
    UIManager& ui = *m.uiManager;
    // Falls back to the system clock when the managers carry none. Creating boards and folders and
    // renaming boards use this clock, whereas opening a board or folder further down takes the
    // store's clock.
    const Clock& clock = m.clock ? *m.clock : Clock::system();
    add<FocusActiveBoardCommand>(registry, ui, boards, m.commandPalette);
    // Needs the left toolbar manager on top of the board manager, so this command can be absent
    // while the rest of the group is there.
    if (m.leftToolbarManager) {
        add<FocusBoardExplorerCommand>(
            registry, store, ui, boards, m.commandPalette, *m.leftToolbarManager);
    }
    add<CreateBoardCommand>(registry, boards, ui, store, m.commandPalette, clock);
    add<DeleteBoardCommand>(registry, boards, store, ui);
    add<CreateFolderCommand>(registry, boards, ui, store, m.commandPalette, clock);
    add<ToggleFoldersCommand>(registry, ui, boards);
    add<DeleteFolderCommand>(registry, boards, store, ui);
    add<RenameFolderCommand>(registry, boards, ui);
    add<RenameBoardCommand>(registry, boards, ui, m.commandPalette, clock);
    add<SelectBoardCommand>(registry, boards, store, ui);
    add<MoveBoardCommand>(registry, boards);
    add<DuplicateBoardCommand>(registry, boards, store, ui, m.commandPalette);
    add<SwitchToNextBoardCommand>(registry, boards, store, ui);
    add<SwitchToPreviousBoardCommand>(registry, boards, store, ui);
    add<SwitchToPreviouslyActiveBoardCommand>(registry, boards, store, ui);
    add<CopyExplorerItemCommand>(registry, boards, ui);
    add<OpenBoardOrFolderCommand>(registry, ui, store, boards, m.fileDialogs, store.clock());
    add<SaveAsCommand>(registry, store, boards, ui, m.fileDialogs);
    add<SaveAsSketchCommand>(registry, store, boards, m.fileDialogs);
    add<SaveWorkspaceAsCommand>(registry, store, boards, m.fileDialogs);
}

} // namespace

// Fills the registry by running the groups in a fixed order. The order is part of the result:
// where two groups register the same id, the later one wins, so the layout and text groups must
// stay behind the other commands. The annotation, UI, zoom, window and keybindings managers must
// be set; the left toolbar manager, the board manager and the clock may be null.
void registerCommands(CommandRegistry& registry, const CommandManagers& managers)
{
    registerBasicMacOSCommands(registry, managers);
    registerColorCommands(registry, managers);
    registerToolCommands(registry, managers);
    // Must stay ahead of the layout and text groups, which replace the absolute width, absolute
    // height and text size commands registered here.
    registerOtherCommands(registry, managers);
    registerCommandPaletteViewCommands(registry, managers);
    registerLeftToolbarViewCommands(registry, managers);
    registerLevelCommands(registry, managers);
    registerMovementCommands(registry, managers);
    registerLayoutCommands(registry, managers);
    registerTextCommands(registry, managers);
    // The combos are added in the middle of the table: the window, zoom and board commands are not
    // registered yet at this point and follow after them.
    registry.registerComboCommands();
    registerWindowManagementCommands(registry, managers);
    registerZoomCommands(registry, managers);
    registerBoardManagementCommands(registry, managers);
    // Posted once, after the last group, so that whoever listens finds the complete set of
    // commands and not a half-filled registry.
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
}
