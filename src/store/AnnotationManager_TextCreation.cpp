// New text items: an empty text placed at a point with the current text settings, as one undo
// step. The canvas opens the editor on it; a redo of the creation asks for the editor again.

#include "store/AnnotationManager.h"

#include "models/DebugText.h"
#include "platform/Debouncer.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEdit.h"
#include "store/NewItemSteps.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <memory>

namespace {

QString pointText(QPointF point)
{
    return QStringLiteral("(%1, %2)")
        .arg(debugtext::number(point.x()), debugtext::number(point.y()));
}

// The new box is 10 wide and starts at, is centred on or ends at the clicked x.
double boxLeft(double x, TextAlignment alignment)
{
    // For x = 100 the box runs from 100 to 110 when leading, 95 to 105 when centred and 90 to 100
    // when trailing.
    switch (alignment) {
    case TextAlignment::leading:
        return x;
    case TextAlignment::center:
        return x - 5;
    case TextAlignment::trailing:
        return x - 10;
    }
    // Reached only by a value outside the three cases, which is then placed like leading.
    return x;
}

} // namespace

Annotation AnnotationManager::createEmptyTextAnnotation(QPointF point)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Creating empty text annotation at" << pointText(point);

    // Filled in before the line height is measured, because the font is created from these
    // properties.
    TextProperties properties;
    properties.text = QString();
    properties.fontWeight = FontWeight::regular;
    properties.fontSize = currentFontSize_;
    properties.alignment = currentTextAlignment_;
    properties.fontFamily = currentFontFamily_;

    // One line of the font, centred on the clicked point.
    const double lineHeight = baseLineHeight(*textMeasurer_, createFont(properties));
    // A click at y = 200 with a line height of 24 gives a top of 188, so the box ends at 212.
    const double top = point.y() - lineHeight * 0.5;

    Annotation text;
    text.type = AnnotationType::text;
    text.fillStyle = currentStyle_;
    text.borderStyle = currentStyle_;
    // The point keeps the clicked x for every alignment; only the left edge of the bounds shifts.
    text.points = { QPointF(point.x(), top) };
    text.thickness = currentStrokeThickness_;
    text.cornerRadius = 0;
    text.bounds = QRectF(boxLeft(point.x(), properties.alignment), top, 10, lineHeight);
    text.textProperties = properties;
    text.filled = false;
    text.name = nextDefaultName(annotations_, AnnotationType::text);
    text.rotation = 0;
    // Calculated last, once the item's bounds, points and rotation are set.
    text.obbPoints = calculateOBBPoints(text);

    // Read before the item is added, so it is the top position, and the undo step is given the
    // same index.
    const qsizetype index = qsizetype(annotations_.size());
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ Adding text annotation to annotations at index: " << index;
    addAnnotation(text, index);
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Registering undo for text annotation creation:" << uuidString(text.id);
    registerUndoForTextAnnotationCreation(text, index);
    return text;
}

void AnnotationManager::registerUndoForTextAnnotationCreation(
    const Annotation& annotation, qsizetype index)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Registering undo for text annotation creation:" << uuidString(annotation.id);
    // The step gets a callback that goes through scheduleTextEditorReopen, so the editor opens
    // after the delay and not in the middle of the redo.
    registerUndoStep(*undoManager_, this,
        textCreationStep(
            *this, annotation, index, [this](const QUuid& id) { scheduleTextEditorReopen(id); }));
}

void AnnotationManager::scheduleTextEditorReopen(const QUuid& id)
{
    // Only the latest id is kept: if two texts are asked for before the debouncer fires, the
    // editor opens on the second.
    textEditorReopenId_ = id;
    // Made on the first request and kept for later ones.
    if (!textEditorReopen_) {
        textEditorReopen_ = new Debouncer(
            *clock_, textEditorReopenDelay,
            [this] {
                // The id is taken out before the editor starts, so a request made while it starts
                // is not wiped afterwards, and a firing with no id does nothing.
                const std::optional<QUuid> reopenId = std::exchange(textEditorReopenId_, {});
                if (!reopenId)
                    return;
                // Looked up when the delay ends, not when it was requested: a text removed in
                // between opens no editor.
                if (const std::optional<Annotation> text = getAnnotationById(*reopenId))
                    InPlaceTextEdit(*this).startEditingText(*text);
            },
            this);
    }
    textEditorReopen_->request();
}

bool AnnotationManager::reopenTextEditorIfDue()
{
    // Gives false before the first request, when there is no debouncer yet.
    return textEditorReopen_ && textEditorReopen_->fireIfDue();
}
