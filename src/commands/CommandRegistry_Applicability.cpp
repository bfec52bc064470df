// Whether a command makes sense in the current state of the open board.

#include "commands/CommandRegistry.h"

#include "models/AnnotationKind.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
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
        { CommandGroup::Text, { CommandId::applyFontFamily },
            [](S s) { return s.hasText || s.toolIs(AnnotationType::text); } },
        { CommandGroup::Text,
            { CommandId::toggleItalic, CommandId::toggleUnderline, CommandId::toggleBold,
                CommandId::alignTextLeft, CommandId::alignTextCenter, CommandId::alignTextRight,
                CommandId::increaseLineHeight, CommandId::decreaseLineHeight,
                CommandId::resetLineHeight, CommandId::setLineHeight },
            [](S s) { return s.hasText; } },
        { CommandGroup::Text,
            { CommandId::autoSizeText, CommandId::autoHeightText, CommandId::fixedSizeText },
            [](S s) { return s.hasText; } },
        { CommandGroup::Text,
            { CommandId::increaseTextSize, CommandId::decreaseTextSize, CommandId::setTextSize },
            [](S s) { return s.hasText || s.toolIs(AnnotationType::text); } },
        { CommandGroup::Text, { CommandId::exitTextInputMode },
            [](S s) { return s.store.currentlyEditingTextAnnotation().has_value(); } },
        { CommandGroup::TransformationAndAlignment,
            { CommandId::increaseRotation, CommandId::decreaseRotation, "set_rotation_level_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::CornerRadius, { "*corner_radius*" }, cornerRadiusApplies },
        { CommandGroup::Opacity, { "*transparency*" }, [](S s) { return s.hasSelection(); } },
        { CommandGroup::Scale,
            { CommandId::scaleUpSelectedAnnotations, CommandId::scaleDownSelectedAnnotations,
                CommandId::setAbsoluteWidth, CommandId::setAbsoluteHeight,
                CommandId::setRelativeScale, "set_scale_level_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::Images, { CommandId::updateImageOpacity }, [](S s) { return s.hasImage; } },
        { CommandGroup::Images, { CommandId::exportToPng }, [](S s) { return s.hasSelection(); } },
        { CommandGroup::TransformationAndAlignment,
            { CommandId::flipHorizontally, CommandId::flipVertically, CommandId::centerHorizontally,
                CommandId::centerVertically },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::TransformationAndAlignment,
            { CommandId::alignHorizontally, CommandId::alignVertically, CommandId::alignLeft,
                CommandId::alignRight, CommandId::alignTop, CommandId::alignBottom },
            [](S s) { return s.selectionCount >= 2; } },
        { anyGroup, { CommandId::distributeHorizontally, CommandId::distributeVertically },
            [](S s) { return s.selectedItemCount >= 3; } },
        { CommandGroup::MoveAnnotations,
            { CommandId::bringToFront, CommandId::bringForward, CommandId::sendBackward,
                CommandId::sendToBack },
            [](S s) { return s.hasSelection() && s.itemCount() >= 2; } },
        { CommandGroup::MoveAnnotations, { "move_selected_annotations_*" },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::Layout, { CommandId::setWidth, CommandId::setHeight },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::SelectionAndEditing,
            { CommandId::deleteSelectedAnnotations, CommandId::duplicateSelection,
                CommandId::cutSelectedAnnotations, CommandId::copySelectedAnnotations },
            [](S s) { return s.hasSelection(); } },
        { CommandGroup::SelectionAndEditing, { CommandId::paste },
            [](S s) { return CommandRegistry::canPaste(s.store); } },
        { CommandGroup::SelectionAndEditing, { CommandId::selectAllAnnotations },
            [](S s) { return s.itemCount() >= 1; } },
        { CommandGroup::SelectionAndEditing,
            { CommandId::selectNextAnnotation, CommandId::selectPreviousAnnotation },
            [](S s) { return s.itemCount() >= 2; } },
        { CommandGroup::BoardManagement,
            { CommandId::deleteActiveBoard, CommandId::switchToNextBoard,
                CommandId::switchToPreviousBoard },
            [](S s) { return s.boardCount() >= 2; } },
        { CommandGroup::BoardManagement, { CommandId::switchToPreviouslyActiveBoard },
            [](S s) { return s.boardsByRecencyCount() >= 2; } },
        { CommandGroup::BoardManagement, { CommandId::renameBoard },
            [](S s) { return s.boardCount() >= 1; } },
        { CommandGroup::BoardManagement, { CommandId::duplicateBoard },
            [](S s) { return s.store.currentBoardId().has_value(); } },
        { CommandGroup::UndoAndRedo, { CommandId::undo },
            [](S s) { return s.store.undoManager().canUndo(); } },
        { CommandGroup::UndoAndRedo, { CommandId::redo },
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
