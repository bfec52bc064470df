#pragma once

#include "commands/DescribedCommand.h"

#include <QPointF>

class AnnotationManager;

// Commands that change the paint order of the selected items, nudge the selection, and step
// through or select all items of the open board. Each hands its whole job to one operation of
// the store, which decides what happens with nothing selected.

// The four paint-order commands, one class per operation of the store.
class BringToFrontCommand final : public DescribedCommand {
public:
    explicit BringToFrontCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class SendToBackCommand final : public DescribedCommand {
public:
    explicit SendToBackCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class BringForwardCommand final : public DescribedCommand {
public:
    explicit BringForwardCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

class SendBackwardCommand final : public DescribedCommand {
public:
    explicit SendBackwardCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Selects the item below the selected one (from the bottom: the top one).
class SelectPreviousAnnotation final : public DescribedCommand {
public:
    explicit SelectPreviousAnnotation(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Selects the item above the selected one (from the top: the bottom one).
class SelectNextAnnotation final : public DescribedCommand {
public:
    explicit SelectNextAnnotation(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// Switches to the move tool, then selects every item.
class SelectAllAnnotationsCommand final : public DescribedCommand {
public:
    explicit SelectAllAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// One arrow-key nudge of the selection by a fixed offset in canvas points (y grows downward);
// presses close together become one undo step, kept by the store.
class MoveSelectedAnnotationsDirectionCommand final : public DescribedCommand {
public:
    // The id, the direction ("left", "right", "up", "down") for the icon, the label that ends
    // the name and description, and the offset.
    MoveSelectedAnnotationsDirectionCommand(const QString& id, const QString& direction,
        const QString& label, QPointF offset, AnnotationManager& annotationManager);
    void execute() override;
    QPointF offset() const { return offset_; }

private:
    QPointF offset_;
    AnnotationManager& annotationManager_;
};
