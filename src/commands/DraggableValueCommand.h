#pragma once

#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "commands/SelectedOriginalsPositions.h"
#include "models/Annotation.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class AnnotationManager;

// Which corner (or all four) a per-corner radius value is for.
enum class CornerRadiusContext { topLeft, topRight, bottomLeft, bottomRight, all };
// The case name: "topLeft" … "all".
QString cornerRadiusContextName(CornerRadiusContext context);

// What a value applies to, where a command needs it: an axis ("x" or "y") or a corner;
// monostate when the field gives none.
using ValueContext = std::variant<std::monostate, QString, CornerRadiusContext>;
// "x", "topLeft", or "nil" for none.
QString valueContextText(const ValueContext& context);

// A command behind a numeric field: the field previews each typed number or drag step and
// commits once. The caller keeps this order for one edit: it takes originalAnnotations (copies
// of the items selected when the edit began, absent when none were) and passes them with every
// call; a drag sends each step as an offset with the running total, then commits the total; a
// typed number is previewed and committed as a value.
//
// A preview changes the items without an undo step. A commit with originals makes exactly one
// undo step from the originals to those items as they end; without originals it applies like a
// preview. A value, offset or total that is not finite, and a result that would carry an item
// beyond the coordinate range its stored form allows, change nothing and record nothing (an
// error line). Run by id alone they have nothing to work on: they act only through the two
// operations.
class DraggableValueCommand : public CommandWithoutPlainRun<DescribedCommand> {
public:
    using OriginalAnnotations = std::optional<std::vector<Annotation>>;

    void executeSetValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations);
    void offsetByValue(double offset, double totalOffset, const ValueContext& context,
        bool isPreview, const OriginalAnnotations& originalAnnotations);

protected:
    using CommandWithoutPlainRun<DescribedCommand>::CommandWithoutPlainRun;

    virtual void setValue(double value, const ValueContext& context, bool isPreview,
        const OriginalAnnotations& originalAnnotations)
        = 0;
    virtual void offsetValue(double offset, double totalOffset, const ValueContext& context,
        bool isPreview, const OriginalAnnotations& originalAnnotations)
        = 0;

    // Runs the change on the store's items as one publication. A commit with originals then
    // records one undo step named actionName. A change that leaves a touched item (selected or
    // among the originals) out of range is refused: the items go back to where the edit began
    // (the originals, or as they were when they have none). A change that only sets values kept
    // within their limits (stroke width, text size) can skip that test, and its snapshot.
    // Returns whether the change stayed.
    enum class RangeCheck { coordinates, none };
    bool applyChange(AnnotationManager& store, bool isPreview,
        const OriginalAnnotations& originalAnnotations, const QString& actionName,
        const std::function<void()>& change, RangeCheck check = RangeCheck::coordinates);
    // The same for a change that can edit each item from its original in one pass: it is given
    // the selected items' positions on the board when the originals are exactly the selection
    // (null otherwise) and says whether it tested the touched items' range itself.
    enum class RangeTest { notRun, passed, failed };
    using PositionedChange = std::function<RangeTest(const std::vector<size_t>* positions)>;
    bool applyChange(AnnotationManager& store, bool isPreview,
        const OriginalAnnotations& originalAnnotations, const QString& actionName,
        const PositionedChange& change, RangeCheck check = RangeCheck::coordinates);
    static RangeTest rangeTestOf(bool passed)
    {
        return passed ? RangeTest::passed : RangeTest::failed;
    }
    // Whether the commit records a step: not a preview, and originals given.
    static bool recordsStep(bool isPreview, const OriginalAnnotations& originalAnnotations);

private:
    bool applyChange(AnnotationManager& store, bool isPreview,
        const OriginalAnnotations& originalAnnotations, const QString& actionName,
        const PositionedChange& change, RangeCheck check, bool isPositioned);

    SelectedOriginalsPositions originalsPositions_;
};

// Raises the text, shape and colour refresh counters, as applyToSelectedAnnotations does.
void raiseRefreshCounters(AnnotationManager& store);

// Optional numbers as they are logged: "Optional(12.0)" or "nil".
QString optionalNumberText(const std::optional<double>& value);
