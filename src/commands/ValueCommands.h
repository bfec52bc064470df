#pragma once

#include "commands/DraggableValueCommand.h"

#include <QHash>
#include <QUuid>

class ZoomManager;

// The value commands behind the inspector's numeric fields (see DraggableValueCommand for the
// calling order). "Stepwise" commands apply each drag step to the current items and commit an
// offset of 0; the others recompute every call from the originals and the drag's total.

// Each selected item gets its own width (height): a text a fixed box, a line its end moved, a
// shape new bounds keeping its left (bottom) edge; at least 1. A drag computes each item's
// target from its original (a text's fixed width, 0 when automatic) plus the total; without
// originals a drag changes nothing.
class SetExtentCommand : public DraggableValueCommand {
public:
    enum class Axis { width, height };
    SetExtentCommand(Axis axis, AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    // The extent an original's item takes after the offset: its own (a text's fixed one, 0
    // when it has none) plus the offset, at least 1.
    double targetWithOffset(double totalOffset, const Annotation& original) const;
    QHash<QUuid, double> targetsWithOffset(
        double totalOffset, const std::vector<Annotation>& originals) const;
    // Gives each listed item still on the board its target, with one publication.
    void applyTargets(const QHash<QUuid, double>& targets);
    // The same for the originals' items at their positions, each with the target of its rank;
    // whether they all passed the range test.
    bool applyTargetsAtPositions(
        const std::vector<size_t>& positions, const std::vector<double>& targets);
    void raiseExtentCounters();
    void setSelectionExtent(double value, const std::optional<std::vector<QUuid>>& ids);

    Axis axis_;
    AnnotationManager& annotationManager_;
};

class SetWidthCommand final : public SetExtentCommand {
public:
    explicit SetWidthCommand(AnnotationManager& annotationManager)
        : SetExtentCommand(Axis::width, annotationManager)
    {
    }
};

class SetHeightCommand final : public SetExtentCommand {
public:
    explicit SetHeightCommand(AnnotationManager& annotationManager)
        : SetExtentCommand(Axis::height, annotationManager)
    {
    }
};

// Scales the whole selection about its box's centre (points, stroke width, corner radius, text
// size and fixed text box) so that the box's width (height) becomes the value, at least 1; a
// box without width (height) is left alone. Stepwise: a drag step widens by the step.
class SetAbsoluteExtentCommand : public DraggableValueCommand {
public:
    SetAbsoluteExtentCommand(SetExtentCommand::Axis axis, AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    double selectionExtent() const;
    void fitTo(double value);

    SetExtentCommand::Axis axis_;
    AnnotationManager& annotationManager_;
};

class SetAbsoluteWidthCommand final : public SetAbsoluteExtentCommand {
public:
    explicit SetAbsoluteWidthCommand(AnnotationManager& annotationManager)
        : SetAbsoluteExtentCommand(SetExtentCommand::Axis::width, annotationManager)
    {
    }
};

class SetAbsoluteHeightCommand final : public SetAbsoluteExtentCommand {
public:
    explicit SetAbsoluteHeightCommand(AnnotationManager& annotationManager)
        : SetAbsoluteExtentCommand(SetExtentCommand::Axis::height, annotationManager)
    {
    }
};

// Scales the selection by a factor (at least 0.01) relative to the originals, about the centre
// of their box: previews never compound. A drag scales by 1 + total. Without originals nothing
// changes.
class SetRelativeScaleCommand final : public DraggableValueCommand {
public:
    explicit SetRelativeScaleCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    void scale(double factor, bool isPreview, const OriginalAnnotations& originalAnnotations,
        const QString& actionName);

    AnnotationManager& annotationManager_;
};

// Places the selection's left edge (context "x") or top edge ("y") at the value, or moves it
// along that axis by drag steps (stepwise). Needs the overlay window to set a value; moves of
// 0.1 or less do nothing.
class UpdatePositionCommand final : public DraggableValueCommand {
public:
    explicit UpdatePositionCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    AnnotationManager& annotationManager_;
};

// Gives every selected item one rotation in [0, 360), rebuilt from its original (items without
// one are not turned); a pen keeps rotation 0 and carries the turn in its points. A drag turns
// to the bottom-most selected item's original rotation plus the total.
class SetRotationCommand final : public DraggableValueCommand {
public:
    explicit SetRotationCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    void rotateTo(double degrees, bool isPreview, const OriginalAnnotations& originalAnnotations);

    AnnotationManager& annotationManager_;
};

// The stroke width (0 … 1000) of selected pens, lines, arrows, rectangles, ellipses and snips,
// or of new items when nothing is selected (never undoable). Stepwise: a drag over items of
// different widths moves each by the step.
class SetStrokeWidthCommand final : public DraggableValueCommand {
public:
    explicit SetStrokeWidthCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    // Positions: those of the selected items when the originals are exactly the selection.
    void setWidth(double width, const std::vector<size_t>* positions);
    void offsetWidth(double offset, const std::vector<size_t>* positions);

    AnnotationManager& annotationManager_;
};

// One radius (at least 0) for every corner of the selected rectangles and snips, clearing their
// per-corner radii. Stepwise: a drag over equal effective radii keeps them uniform, over
// different ones moves each.
class SetCornerRadiusCommand final : public DraggableValueCommand {
public:
    explicit SetCornerRadiusCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    void setRadius(double radius);
    void offsetRadius(double offset);

    AnnotationManager& annotationManager_;
};

// The per-corner radius of the corner a CornerRadiusContext names (or of all four) on the
// selected rectangles and snips; a negative set value keeps the corner as it was, a drag stops
// at 0. Stepwise.
class UpdateSelectedIndividualCornerRadiusCommand final : public DraggableValueCommand {
public:
    explicit UpdateSelectedIndividualCornerRadiusCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    AnnotationManager& annotationManager_;
};

// The font size (0.2 … 1000) of the selected texts, or of new text when nothing is selected.
// Stepwise.
class SetTextSizeCommand final : public DraggableValueCommand {
public:
    explicit SetTextSizeCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    void setSize(double size);
    void offsetSize(double offset);

    AnnotationManager& annotationManager_;
};

// The line height of the selected texts: a value of 0 or less makes it automatic; a drag starts
// an automatic one from 1 and stops at 0. Stepwise.
class SetLineHeightCommand final : public DraggableValueCommand {
public:
    explicit SetLineHeightCommand(AnnotationManager& annotationManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    void setLineHeight(std::optional<double> lineHeight);
    void offsetLineHeight(double offset);

    AnnotationManager& annotationManager_;
};

// The zoom in percent through a timed change; a drag step zooms from the current scale (never
// below 10 %) and its commit does nothing. No undo step.
class SetZoomScaleCommand final : public DraggableValueCommand {
public:
    explicit SetZoomScaleCommand(ZoomManager& zoomManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    ZoomManager& zoomManager_;
};

// The horizontal (context "x") or vertical ("y") pan offset: a set value through a timed
// change, a drag step at once; the commit of a drag does nothing. No undo step.
class UpdateZoomOffsetCommand final : public DraggableValueCommand {
public:
    explicit UpdateZoomOffsetCommand(ZoomManager& zoomManager);

protected:
    void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;
    void offsetValue(double offset, double totalOffset, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations) override;

private:
    ZoomManager& zoomManager_;
};
