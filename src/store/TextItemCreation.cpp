/*
 * Builds an empty text item from the store's current text settings, puts it on top of the board
 * and registers its creation as one undo step. That step carries a callback into
 * scheduleTextEditorReopen(), which notes the id of the text a redo brought back and starts a
 * delayed request. When the delay has run out by the store's clock, the debouncer's action takes
 * the noted id, looks the text up again and opens the in-place editor on it.
 */
#include "store/TextItemCreation.h"

#include "models/DebugText.h"
#include "platform/Debouncer.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEdit.h"
#include "store/InteractionState.h"
#include "store/NewItemSteps.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <memory>

namespace {

QString creationPointText(QPointF point)
{
    return QStringLiteral("(%1, %2)")
        .arg(debugtext::number(point.x()), debugtext::number(point.y()));
}

// The new box is 10 wide and starts at, is centred on or ends at the clicked x.
double newTextBoxLeft(double x, TextAlignment alignment)
{
    // For a clicked x of 100 the box spans 100 to 110 (leading), 95 to 105 (center) or 90 to 100
    // (trailing).
    switch (alignment) {
    case TextAlignment::leading:
        return x;
    case TextAlignment::center:
        return x - 5;
    case TextAlignment::trailing:
        return x - 10;
    }
    return x;
}

} // namespace

TextItemCreation::TextItemCreation(AnnotationManager& store)
    : store_(store)
{
}

TextItemCreation::~TextItemCreation() = default;

Annotation TextItemCreation::createEmptyTextAnnotation(QPointF point)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Creating empty text annotation at" << creationPointText(point);

    TextProperties properties;
    properties.text = QString();
    properties.fontWeight = FontWeight::regular;
    properties.fontSize = store_.interaction().currentFontSize();
    properties.alignment = store_.currentTextAlignment();
    properties.fontFamily = store_.currentFontFamily();

    // One line of the font, centred on the clicked point.
    const double lineHeight = baseLineHeight(store_.textMeasurer(), createFont(properties));
    // A click at y 200 with a line height of 24 gives a top of 188 and a box down to 212.
    const double top = point.y() - lineHeight * 0.5;

    Annotation text;
    text.type = AnnotationType::text;
    text.fillStyle = store_.currentStyle();
    text.borderStyle = store_.currentStyle();
    // The anchor keeps the clicked x, not the box's left edge: a centred text clicked at 100 has
    // its point at 100 and its box from 95.
    text.points = { QPointF(point.x(), top) };
    text.thickness = store_.currentStrokeThickness();
    text.cornerRadius = 0;
    text.bounds = QRectF(newTextBoxLeft(point.x(), properties.alignment), top, 10, lineHeight);
    text.textProperties = properties;
    text.filled = false;
    text.name = nextDefaultName(store_.annotations(), AnnotationType::text);
    text.rotation = 0;
    // Computed from the item itself, so it comes after the bounds and the rotation are set.
    text.obbPoints = calculateOBBPoints(text);

    // Taken before the item is added: with 3 items the index is 3, which appends. The undo step
    // gets the same index.
    const qsizetype index = qsizetype(store_.annotations().size());
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ Adding text annotation to annotations at index: " << index;
    store_.addAnnotation(text, index);
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Registering undo for text annotation creation:" << uuidString(text.id);
    registerUndoForTextAnnotationCreation(text, index);
    return text;
}

void TextItemCreation::registerUndoForTextAnnotationCreation(
    const Annotation& annotation, qsizetype index)
{
    qCDebug(lcAnnotationManager).noquote()
        << "⚠️ Registering undo for text annotation creation:" << uuidString(annotation.id);
    // The callback captures this object, so it has to live as long as the registered step can run;
    // the store owns it.
    registerUndoStep(store_.undoManager(), &store_,
        textCreationStep(
            store_, annotation, index, [this](const QUuid& id) { scheduleTextEditorReopen(id); }));
}

// A second call before the action has run overwrites the id, so only the latest text is opened.
void TextItemCreation::scheduleTextEditorReopen(const QUuid& id)
{
    textEditorReopenId_ = id;
    if (!textEditorReopen_) {
        textEditorReopen_
            = std::make_unique<Debouncer>(store_.clock(), textEditorReopenDelay, [this] {
                  // Takes the id and clears it in one go, so a run without a new request finds
                  // nothing to open.
                  const std::optional<QUuid> reopenId = std::exchange(textEditorReopenId_, {});
                  if (!reopenId)
                      return;
                  // The text is looked up afresh because it may have been undone again during the
                  // delay; then nothing opens.
                  if (const std::optional<Annotation> text = store_.getAnnotationById(*reopenId))
                      InPlaceTextEdit(store_).startEditingText(*text);
              });
    }
    textEditorReopen_->request();
}

bool TextItemCreation::reopenTextEditorIfDue()
{
    // The debouncer does not exist before the first scheduled reopening, and the result is then
    // false.
    return textEditorReopen_ && textEditorReopen_->fireIfDue();
}
