// Whether a command makes sense in the current state of the open board.

#include "commands/CommandRegistry.h"

#include "models/AnnotationKind.h"
#include "models/BaseCommand.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <vector>

namespace {

// What the rules read, gathered once per question; the board list and the system clipboard
// are read only by the rules that need them.
struct ApplicabilityState {
    const AnnotationManager& store;
    BoardManager* boards;
    qsizetype selectionCount = 0;
    qsizetype selectedItemCount = 0; // the selected ids that are on the board
    bool hasText = false;
    bool hasRectangle = false;
    bool hasCircle = false;
    bool hasImage = false;

    ApplicabilityState(const AnnotationManager& annotationManager, BoardManager* boardManager)
        : store(annotationManager)
        , boards(boardManager)
        , selectionCount(annotationManager.selectedAnnotations().size())
    {
        for (const QUuid& id : annotationManager.selectedAnnotations()) {
            const std::optional<qsizetype> index = annotationManager.indexOfAnnotation(id);
            if (!index)
                continue;
            ++selectedItemCount;
            const AnnotationType type = annotationManager.annotations()[std::size_t(*index)].type;
            hasText |= type == AnnotationType::text;
            hasRectangle |= type == AnnotationType::rectangle;
            hasCircle |= type == AnnotationType::circle;
            hasImage |= traitsOf(type).holdsPicture;
        }
    }

    bool hasSelection() const { return selectionCount > 0; }
    bool hasShape() const { return hasRectangle || hasCircle; }
    qsizetype itemCount() const { return qsizetype(store.annotations().size()); }
    bool toolIs(AnnotationType tool) const { return store.currentTool() == tool; }
    qsizetype boardCount() const { return boards ? qsizetype(boards->boards().size()) : 0; }
    qsizetype boardsByRecencyCount() const
    {
        return boards ? boards->getBoardsSortedByRecency().size() : 0;
    }
};

using Condition = bool (*)(const ApplicabilityState&);

// A rule holds for a command whose group contains the group bit (0: any group) and whose id
// matches one of the patterns: exact, "prefix*", or "*part*".
struct Rule {
    qint64 group;
    std::vector<QString> ids;
    Condition applies;
};

constexpr qint64 anyGroup = 0;

bool idMatches(const QString& id, const QString& pattern)
{
    const bool openEnd = pattern.endsWith(QLatin1Char('*'));
    const bool openStart = pattern.startsWith(QLatin1Char('*'));
    if (openStart && openEnd)
        return id.contains(QStringView(pattern).mid(1, pattern.size() - 2));
    if (openEnd)
        return id.startsWith(QStringView(pattern).chopped(1));
    return id == pattern;
}

// Rectangles take a corner radius; with none selected, or a circle among the selection, the
// corner-radius commands apply only while the rectangle tool is current.
bool cornerRadiusApplies(const ApplicabilityState& s)
{
    if (!s.hasShape() || s.hasCircle)
        return s.toolIs(AnnotationType::rectangle);
    return true;
}

// In order: the first rule that holds gives the answer.
const std::vector<Rule>& rules()
{
    using S = const ApplicabilityState&;
    static const std::vector<Rule> table {
        { CommandGroup::Text, { "apply_font_family" },
            [](S s) { return s.hasText || s.toolIs(AnnotationType::text); } },
        { CommandGroup::Text,
            { "toggle_italic", "toggle_underline", "toggle_bold", "align_text_left",
                "align_text_center", "align_text_right", "increase_line_height",
                "decrease_line_height", "reset_line_height", "set_line_height" },
            [](S s) { return s.hasText; } },
        { CommandGroup::Text, { "auto_size_text", "auto_height_text", "fixed_size_text" },
            [](S s) { return s.hasText; } },
        { CommandGroup::Text, { "increase_text_size", "decrease_text_size", "set_text_size" },
            [](S s) { return s.hasText || s.toolIs(AnnotationType::text); } },
        { CommandGroup::Text, { "exit_text_input_mode" },
            [](S s) { return s.store.currentlyEditingTextAnnotation().has_value(); } },
        { CommandGroup::TransformationAndAlignment,
            { "increase_rotation", "decrease_rotation", "set_rotation_level_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::CornerRadius, { "*corner_radius*" }, cornerRadiusApplies },
        { CommandGroup::Opacity, { "*transparency*" }, [](S s) { return s.hasSelection(); } },
        { CommandGroup::Scale,
            { "scale_up_selected_annotations", "scale_down_selected_annotations",
                "set_absolute_width", "set_absolute_height", "set_relative_scale",
                "set_scale_level_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::Images, { "update_image_opacity" }, [](S s) { return s.hasImage; } },
        { CommandGroup::Images, { "export_to_png" }, [](S s) { return s.hasSelection(); } },
        { CommandGroup::TransformationAndAlignment,
            { "flip_horizontally", "flip_vertically", "center_horizontally", "center_vertically" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::TransformationAndAlignment,
            { "align_horizontally", "align_vertically", "align_left", "align_right", "align_top",
                "align_bottom" },
            [](S s) { return s.selectionCount >= 2; } },
        { anyGroup, { "distribute_horizontally", "distribute_vertically" },
            [](S s) { return s.selectedItemCount >= 3; } },
        { CommandGroup::MoveAnnotations,
            { "bring_to_front", "bring_forward", "send_backward", "send_to_back" },
            [](S s) { return s.hasSelection() && s.itemCount() >= 2; } },
        { CommandGroup::MoveAnnotations, { "move_selected_annotations_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::Layout, { "set_width", "set_height" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::SelectionAndEditing,
            { "delete_selected_annotations", "duplicate_selection", "cut_selected_annotations",
                "copy_selected_annotations" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::SelectionAndEditing, { "paste" },
            [](S s) { return CommandRegistry::canPaste(s.store); } },
        { CommandGroup::SelectionAndEditing, { "select_all_annotations" },
            [](S s) { return s.itemCount() >= 1; } },
        { CommandGroup::SelectionAndEditing,
            { "select_next_annotation", "select_previous_annotation" },
            [](S s) { return s.itemCount() >= 2; } },
        { CommandGroup::BoardManagement,
            { "delete_active_board", "switch_to_next_board", "switch_to_previous_board" },
            [](S s) { return s.boardCount() >= 2; } },
        { CommandGroup::BoardManagement, { "switch_to_previously_active_board" },
            [](S s) { return s.boardsByRecencyCount() >= 2; } },
        { CommandGroup::BoardManagement, { "rename_board" },
            [](S s) { return s.boardCount() >= 1; } },
        { CommandGroup::BoardManagement, { "duplicate_board" },
            [](S s) { return s.store.currentBoardId().has_value(); } },
        { CommandGroup::UndoAndRedo, { "undo" },
            [](S s) { return s.store.undoManager().canUndo(); } },
        { CommandGroup::UndoAndRedo, { "redo" },
            [](S s) { return s.store.undoManager().canRedo(); } },
    };
    return table;
}

} // namespace

bool CommandRegistry::canPaste(const AnnotationManager& annotationManager)
{
    if (!annotationManager.copiedAnnotations().empty())
        return true;
    // No format list counts as nothing on the clipboard.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && !data->formats().isEmpty();
}

struct CommandRegistry::Applicability::State : ApplicabilityState {
    using ApplicabilityState::ApplicabilityState;
};

CommandRegistry::Applicability::Applicability(
    const CommandRegistry& registry, const AnnotationManager& annotationManager)
    : registry_(registry)
    , state_(std::make_unique<State>(annotationManager, registry.boardManager_))
{
}

CommandRegistry::Applicability::~Applicability() = default;

bool CommandRegistry::Applicability::isCommandApplicable(const QString& commandId) const
{
    const CommandPointer command = registry_.commands_.value(commandId);
    if (!command)
        return true;
    const CommandGroup group = command->commandGroup();
    for (const Rule& rule : rules()) {
        if (!group.contains(rule.group))
            continue;
        for (const QString& pattern : rule.ids) {
            if (idMatches(commandId, pattern))
                return rule.applies(*state_);
        }
    }
    return true;
}

bool CommandRegistry::isCommandApplicable(
    const QString& commandId, const AnnotationManager& annotationManager) const
{
    return Applicability(*this, annotationManager).isCommandApplicable(commandId);
}
