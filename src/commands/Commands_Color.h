#pragma once

#include "commands/DescribedCommand.h"
#include "models/Color.h"
#include "models/ColorStyle.h"

#include <QUuid>

#include <vector>

class AnnotationManager;

// "update_color": never run by the user (running it by id does nothing). The colour edits in
// progress call its two operations, which write a style into given items as a preview (no undo,
// no recent colours) or as one undo step whose redo runs the operation again with the same
// arguments.
class UpdateColorCommand final : public DescribedCommand {
public:
    explicit UpdateColorCommand(AnnotationManager& annotationManager);
    void execute() override { }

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
