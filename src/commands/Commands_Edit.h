#pragma once

#include "commands/DescribedCommand.h"

class AnnotationManager;

// The edit commands of the selection: delete, duplicate, cut, copy and paste. Each hands its job
// to the store, which decides what happens with nothing selected or nothing to paste.

class DeleteSelectedAnnotationsCommand final : public DescribedCommand {
public:
    explicit DeleteSelectedAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Without a row in the default table its shortcut is Command-D.
class DuplicateSelectionCommand final : public DescribedCommand {
public:
    explicit DuplicateSelectionCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Copies, then deletes the same selection: its undo is the delete's, which leaves the internal
// copy and the clipboard as the cut left them. Without a row in the default table its shortcut
// is Command-X.
class CutSelectedAnnotationsCommand final : public DescribedCommand {
public:
    explicit CutSelectedAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class CopySelectedAnnotationsCommand final : public DescribedCommand {
public:
    explicit CopySelectedAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class PasteCommand final : public DescribedCommand {
public:
    explicit PasteCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
