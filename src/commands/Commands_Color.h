#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "commands/ToggleViewCommand.h"
#include "models/Color.h"
#include "models/ColorStyle.h"

#include <QUuid>

#include <vector>

class AnnotationManager;
class CommandRegistry;

// A swatch: its colour becomes the current style (at the current opacity) and the colour of the
// selection as one undo step, and leads the recent colours. In colour-pick mode it is the
// picked colour instead.
class ChangeColorCommand final : public DescribedCommand {
public:
    ChangeColorCommand(
        QString id, QString name, const Color& color, AnnotationManager& annotationManager);
    const Color& color() const { return color_; }
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    Color color_;
};

// A gradient swatch: its stops, evenly from 0.1 to 0.9, at the current opacity, become the
// current style and both styles of the selection as one undo step, and lead the recent colours.
class ChangeColorToGradientCommand final : public DescribedCommand {
public:
    ChangeColorToGradientCommand(QString id, QString name, std::vector<Color> colors,
        UnitPoint startPoint, UnitPoint endPoint, AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    std::vector<Color> colors_;
    UnitPoint startPoint_;
    UnitPoint endPoint_;
};

// Colour-pick mode on or off.
class ToggleColorPickModeCommand final : public DescribedCommand {
public:
    explicit ToggleColorPickModeCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// "update_color": never run by the user (running it by id does nothing). The colour edits in
// progress call its two operations (the UpdateItemsColor and UpdateItemsGradient calls), which
// write a style into given items as a preview (no undo, no recent colours) or as one undo step
// whose redo runs the operation again with the same arguments.
class UpdateColorCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                 public CommandTaking<UpdateItemsColor>,
                                 public CommandTaking<UpdateItemsGradient> {
public:
    explicit UpdateColorCommand(AnnotationManager& annotationManager);
    using CommandWithoutPlainRun::execute;
    void execute(const UpdateItemsColor& call) override
    {
        executeUpdateSpecificAnnotationsColor(
            call.annotationIds, call.color, call.opacity, call.updateCurrentStyle, call.isPreview);
    }
    void execute(const UpdateItemsGradient& call) override
    {
        executeUpdateSpecificAnnotationsGradient(call.colors, call.positions, call.startPoint,
            call.endPoint, call.annotationIds, call.isPreview);
    }

    // The colour's red, green and blue at the given opacity, written into border and fill of
    // each listed item (in the order given) and, when asked, into the current style. A commit
    // leads the recent colours with it, also when no item was found; its undo puts back every
    // item's border and fill and the current style of the call.
    void executeUpdateSpecificAnnotationsColor(const std::vector<QUuid>& annotationIds,
        const Color& color, double opacity, bool updateCurrentStyle, bool isPreview);
    // The gradient exactly as passed (stops unsorted), into border and fill of each listed item;
    // the current style is left alone.
    void executeUpdateSpecificAnnotationsGradient(const std::vector<Color>& colors,
        const std::vector<double>& positions, UnitPoint startPoint, UnitPoint endPoint,
        const std::vector<QUuid>& annotationIds, bool isPreview);

private:
    AnnotationManager& annotationManager_;
};

// Shows the colour selector page, or hides the palette when it shows it. First, unless a colour
// edit is in progress (which is kept as it is), starts one: over the selection, from its one
// border style (else the current style), or, with nothing selected, over the current style and
// whatever is selected when a colour is chosen.
class ToggleColorSelectorCommand final : public ToggleViewCommand {
public:
    ToggleColorSelectorCommand(AnnotationManager& annotationManager,
        CommandRegistry* commandRegistry, CommandPalettePages* palette);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    CommandRegistry* commandRegistry_;
};
