// Whether a command makes sense in the current state of the open board.

#include "commands/CommandRegistry.h"

#include "models/AnnotationKind.h"
#include "models/BaseCommand.h"
#include "models/CommandDeclarations.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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
        // Selected ids that are not on the board count in selectionCount but not in
        // selectedItemCount. With three ids selected and one of them missing from the board, the
        // counts are 3 and 2, so twoSelected holds while threeSelectedOnBoard does not.
        for (const QUuid& id : annotationManager.selectedAnnotations()) {
            const std::optional<qsizetype> index = annotationManager.indexOfAnnotation(id);
            if (!index)
                continue;
            ++selectedItemCount;
            const AnnotationType type = annotationManager.annotations()[std::size_t(*index)].type;
            // The flags accumulate, so one selected item of a kind is enough, whatever else is
            // selected with it.
            hasText |= traitsOf(type).holdsText;
            hasRectangle |= type == AnnotationType::rectangle;
            hasCircle |= type == AnnotationType::circle;
            hasImage |= traitsOf(type).holdsPicture;
        }
    }

    bool hasSelection() const { return selectionCount > 0; }
    bool hasShape() const { return hasRectangle || hasCircle; }
    qsizetype itemCount() const { return qsizetype(store.annotations().size()); }
    bool toolIs(AnnotationType tool) const { return store.currentTool() == tool; }
    // Without a board manager the count is 0, so the rules that ask for one or two boards fail.
    qsizetype boardCount() const { return boards ? qsizetype(boards->boards().size()) : 0; }
    qsizetype boardsByRecencyCount() const
    {
        return boards ? boards->getBoardsSortedByRecency().size() : 0;
    }
};

// Rectangles take a corner radius; with none selected, or a circle among the selection, the
// corner-radius commands apply only while the rectangle tool is current.
bool cornerRadiusApplies(const ApplicabilityState& s)
{
    if (!s.hasShape() || s.hasCircle)
        return s.toolIs(AnnotationType::rectangle);
    // Reached only with a rectangle and no circle selected; other kinds beside the rectangle, such
    // as text, make no difference.
    return true;
}

bool holds(ApplicabilityRule rule, const ApplicabilityState& s)
{
    switch (rule) {
    case ApplicabilityRule::always:
        return true;
    case ApplicabilityRule::selection:
        return s.hasSelection();
    case ApplicabilityRule::twoSelected:
        return s.selectionCount >= 2;
    case ApplicabilityRule::threeSelectedOnBoard:
        return s.selectedItemCount >= 3;
    case ApplicabilityRule::selectionAndAnother:
        // The item count covers the whole board, selected items included: one selected item out of
        // two passes, and so do two selected out of two.
        return s.hasSelection() && s.itemCount() >= 2;
    case ApplicabilityRule::anyItem:
        return s.itemCount() >= 1;
    case ApplicabilityRule::twoItems:
        return s.itemCount() >= 2;
    case ApplicabilityRule::text:
        return s.hasText;
    case ApplicabilityRule::textOrTextTool:
        return s.hasText || s.toolIs(AnnotationType::text);
    case ApplicabilityRule::editingText:
        return s.store.currentlyEditingTextAnnotation().has_value();
    case ApplicabilityRule::cornerRadius:
        return cornerRadiusApplies(s);
    case ApplicabilityRule::image:
        return s.hasImage;
    case ApplicabilityRule::paste:
        return CommandRegistry::canPaste(s.store);
    case ApplicabilityRule::anyBoard:
        return s.boardCount() >= 1;
    case ApplicabilityRule::twoBoards:
        return s.boardCount() >= 2;
    case ApplicabilityRule::twoRecentBoards:
        return s.boardsByRecencyCount() >= 2;
    case ApplicabilityRule::openBoard:
        return s.store.currentBoardId().has_value();
    case ApplicabilityRule::undo:
        return s.store.undoManager().canUndo();
    case ApplicabilityRule::redo:
        return s.store.undoManager().canRedo();
    }
    // Reached only by a value that no case names; such a command counts as applicable.
    return true;
}

} // namespace

bool CommandRegistry::canPaste(const AnnotationManager& annotationManager)
{
    // The store's own copies settle the answer first, so the system clipboard is asked only when
    // there are none.
    if (!annotationManager.copiedAnnotations().empty())
        return true;
    // No format list counts as nothing on the clipboard.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && !data->formats().isEmpty();
}

// The header only declares this type, which keeps the rules' state out of it; the inherited
// constructor lets make_unique build it from the store and the boards.
struct CommandRegistry::Applicability::State : ApplicabilityState {
    using ApplicabilityState::ApplicabilityState;
};

// The selection is read here, once, from the store passed in and not from the registry's own. The
// registry, the store and the board manager are kept by reference or pointer, so they must outlive
// this object.
CommandRegistry::Applicability::Applicability(
    const CommandRegistry& registry, const AnnotationManager& annotationManager)
    : registry_(registry)
    , state_(std::make_unique<State>(annotationManager, registry.boardManager_))
{
}

// Defined where State is complete, as the unique_ptr needs to destroy it.
CommandRegistry::Applicability::~Applicability() = default;

bool CommandRegistry::Applicability::isCommandApplicable(const QString& commandId) const
{
    // An id that is not registered applies without its declared rule being looked up.
    if (!registry_.commands_.contains(commandId))
        return true;
    return holds(CommandDeclarations::applicability(commandId), *state_);
}

bool CommandRegistry::isCommandApplicable(
    const QString& commandId, const AnnotationManager& annotationManager) const
{
    // Builds the state for this one question, walking the whole selection each time; a caller with
    // many ids does that walk once by keeping an Applicability of its own.
    return Applicability(*this, annotationManager).isCommandApplicable(commandId);
}
