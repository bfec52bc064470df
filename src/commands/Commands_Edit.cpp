/*
 * Gives the editing actions on the selection and the clipboard their command form. Each
 * constructor hands its id, texts, icon and group to the base class, and each execute() passes the
 * work on to the annotation manager or to a helper the manager hands out. The commands keep no
 * state but a reference to the manager, which therefore has to outlive them.
 */
#include "commands/Commands_Edit.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/ClipboardOperations.h"
#include "store/ItemDuplication.h"

namespace {

// Shared by all the commands here, so that they stay in one group.
constexpr qint64 kEditing = CommandGroup::SelectionAndEditing;

} // namespace

DeleteSelectedAnnotationsCommand::DeleteSelectedAnnotationsCommand(
    AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::deleteSelectedAnnotations,
        "Delete Selected Annotations", "Delete all selected annotations", "trash", kEditing))
    , annotationManager_(annotationManager)
{
}

void DeleteSelectedAnnotationsCommand::execute()
{
    // Passes no items along: the manager works on its own selection at the time of the call.
    annotationManager_.deleteSelectedAnnotations();
}

DuplicateSelectionCommand::DuplicateSelectionCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::duplicateSelection,
        "Duplicate Selection", "Create copies of selected annotations in their current position",
        "plus.square.on.square", kEditing))
    , annotationManager_(annotationManager)
{
}

void DuplicateSelectionCommand::execute()
{
    // Uses the duplication helper directly instead of a copy followed by a paste.
    annotationManager_.itemDuplication().duplicateSelection();
}

CutSelectedAnnotationsCommand::CutSelectedAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::cutSelectedAnnotations,
        "Cut Selected Annotations", "Cut selected annotations to the clipboard", "scissors",
        kEditing))
    , annotationManager_(annotationManager)
{
}

void CutSelectedAnnotationsCommand::execute()
{
    // The copy has to come first, because it reads the selected items that the next call deletes.
    annotationManager_.clipboardOperations().copySelectedAnnotations();
    annotationManager_.deleteSelectedAnnotations();
}

CopySelectedAnnotationsCommand::CopySelectedAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::copySelectedAnnotations,
        "Copy Selected Annotations", "Copy selected annotations to the clipboard", "doc.on.doc",
        kEditing))
    , annotationManager_(annotationManager)
{
}

void CopySelectedAnnotationsCommand::execute()
{
    annotationManager_.clipboardOperations().copySelectedAnnotations();
}

PasteCommand::PasteCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::paste, "Paste",
        "Paste copied annotations or content from clipboard", "doc.on.clipboard", kEditing))
    , annotationManager_(annotationManager)
{
}

void PasteCommand::execute()
{
    annotationManager_.clipboardOperations().pasteAnnotations();
}
