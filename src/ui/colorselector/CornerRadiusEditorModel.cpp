/*
 * Gathers the store's change signals into a single changed signal, on which the page reads texts
 * and focus anew. Texts are not kept: getCornerRadiusText() works them out from the store's
 * annotations at each call. The focus flags live here, and emitting changed is what carries them
 * to the page. The first focus and a requested undo wait in delayedSteps_ until the clock reaches
 * their time.
 */
#include "ui/colorselector/CornerRadiusEditorModel.h"

#include "commands/ToggleViewCommand.h"
#include "models/AnnotationKind.h"
#include "platform/NumberFormatting.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcCornerRadiusEditor, "app.lumivo.CornerRadiusEditorView")

namespace {

// focused_ has a slot for each of the four corners and none for all, so this check comes before
// indexing it.
bool isField(CornerRadiusContext corner)
{
    return corner != CornerRadiusContext::all;
}

// A corner without a radius of its own takes the common one: with cornerRadius 8 and topLeftRadius
// 12, the top left gives 12 and the others 8. A corner set to 0 stays 0, since only a missing
// value falls back.
double radiusAt(const Annotation& annotation, CornerRadiusContext corner)
{
    switch (corner) {
    case CornerRadiusContext::topLeft:
        return annotation.topLeftRadius.value_or(annotation.cornerRadius);
    case CornerRadiusContext::topRight:
        return annotation.topRightRadius.value_or(annotation.cornerRadius);
    case CornerRadiusContext::bottomLeft:
        return annotation.bottomLeftRadius.value_or(annotation.cornerRadius);
    case CornerRadiusContext::bottomRight:
        return annotation.bottomRightRadius.value_or(annotation.cornerRadius);
    case CornerRadiusContext::all:
        break;
    }
    return annotation.cornerRadius;
}

} // namespace

CornerRadiusEditorModel::CornerRadiusEditorModel(AnnotationManager& annotationManager,
    CommandPalettePages* palette, const Clock& clock, QObject* parent)
    : QObject(parent)
    , store_(annotationManager)
    , palette_(palette)
    , delayedSteps_(clock)
{
    AnnotationManager* store = &store_;
    connect(&store->changes(), &BoardChanges::unfinalizeCornerRadiusChangeChanged, this,
        &CornerRadiusEditorModel::undoRequested);
    connect(&store->changes(), &BoardChanges::selectedAnnotationsChanged, this,
        &CornerRadiusEditorModel::selectionChanged);
    connect(&store->changes(), &BoardChanges::shapeNeedsUpdateCounterChanged, this,
        &CornerRadiusEditorModel::shapesChanged);
    connect(&store->changes(), &BoardChanges::annotationsChanged, this,
        &CornerRadiusEditorModel::changed);
}

// Radii are compared as exact numbers, before formatting. With 4, 4 and 8 selected, the first sets
// shared, the second agrees and the third ends the walk with "Mixed".
QString CornerRadiusEditorModel::getCornerRadiusText(CornerRadiusContext context) const
{
    const QSet<QUuid>& selected = store_.selectedAnnotations();
    std::optional<double> shared;
    for (const Annotation& annotation : store_.annotations()) {
        if (!selected.contains(annotation.id) || !traitsOf(annotation.type).takesCornerRadius)
            continue;
        const double radius = radiusAt(annotation, context);
        if (shared && *shared != radius)
            return QStringLiteral("Mixed");
        shared = radius;
    }
    return shared ? formatted(*shared) : QStringLiteral("0");
}

bool CornerRadiusEditorModel::isFocused(CornerRadiusContext corner) const
{
    return isField(corner) && focused_[std::size_t(corner)];
}

// Marking one corner leaves the others as they are, so two can be marked while the focus moves
// between fields. The signal goes out even when the flag does not change.
void CornerRadiusEditorModel::setFocused(CornerRadiusContext corner, bool focused)
{
    if (!isField(corner))
        return;
    focused_[std::size_t(corner)] = focused;
    emit changed();
}

void CornerRadiusEditorModel::unfocusAll()
{
    focused_.fill(false);
    emit changed();
}

void CornerRadiusEditorModel::appear()
{
    delayedSteps_.after(focusDelay, [this] {
        setFocused(CornerRadiusContext::topLeft, true);
        qCDebug(lcCornerRadiusEditor) << "The top-left corner has the focus";
    });
}

// The focus leaves at once and the undo waits, so whatever a field does on losing focus comes
// before the undo. The selection is read only after undo(), which can change it.
void CornerRadiusEditorModel::undoRequested()
{
    unfocusAll();
    delayedSteps_.after(undoDelay, [this] {
        store_.undo();
        if (store_.selectedAnnotations().isEmpty() && palette_)
            palette_->hide();
    });
}

// Once this has run, previousSelection() equals the selection at the latest signal, not the one
// before it.
void CornerRadiusEditorModel::selectionChanged()
{
    if (store_.selectedAnnotations() != previousSelection_)
        previousSelection_ = store_.selectedAnnotations();
    emit changed();
}

// Undo and redo matter only to the log; the page is told in either case.
void CornerRadiusEditorModel::shapesChanged()
{
    if (store_.undoManager().isUndoing() || store_.undoManager().isRedoing())
        qCDebug(lcCornerRadiusEditor) << "Undo/redo detected, updating UI";
    emit changed();
}
