// The sizing mode of the selected texts' boxes and their line height.

#include "store/AnnotationManager.h"

#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <algorithm>

namespace {

// The items by id: their descriptions would carry what the user wrote.
QString describe(const std::vector<Annotation>& annotations)
{
    QStringList ids;
    for (const Annotation& annotation : annotations)
        ids << uuidString(annotation.id);
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The step of one line height change for a font whose base line height is b.
double lineHeightStep(double base)
{
    // The floor of 1 applies to base heights below 20: a base of 12 gives 1 rather than 0.6, while
    // a base of 30 gives 1.5.
    return std::max(0.05 * base, 1.0);
}

} // namespace

void AnnotationManager::autoSizeSelectedText()
{
    applyTextBoxMode(TextBoxMode::autoSize);
}

void AnnotationManager::autoHeightSelectedText()
{
    applyTextBoxMode(TextBoxMode::autoHeight);
}

// The mode is held in which sizes are set: auto size has neither width nor height, auto height has
// a width only. A text not yet in the mode gets its size fields changed, is measured again and
// placed, and the whole run becomes one undo step.
void AnnotationManager::applyTextBoxMode(TextBoxMode mode)
{
    const bool autoHeight = mode == TextBoxMode::autoHeight;
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote()
            << (autoHeight ? "No text annotations selected for auto height"
                           : "No text annotations selected to auto size");
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    if (autoHeight)
        qCDebug(lcAnnotationManager).noquote()
            << "beginning of auto height method - original annotations: " + describe(before);

    bool changed = false;
    {
        // The block ends the batch before the selection is read again for the log and the undo
        // step.
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            if (!text.textProperties || text.points.empty())
                continue;
            const TextProperties& current = *text.textProperties;
            // A text already in the mode is skipped, so a run that changes nothing registers no
            // undo step.
            const bool inMode = autoHeight ? (current.width && !current.height)
                                           : (!current.width && !current.height);
            if (inMode)
                continue;
            updateAnnotation(text.id, [&](Annotation& annotation) {
                TextProperties& properties = *annotation.textProperties;
                // Copied before bounds is replaced; the turned case below still needs the old box.
                const QRectF box = annotation.bounds;
                // Auto height freezes the width the box has now; auto size drops it. This must
                // precede the measuring, which is given these properties.
                properties.width = autoHeight ? std::optional<double>(box.width()) : std::nullopt;
                properties.height.reset();
                const QRectF measured
                    = calculateTextBounds(*textMeasurer_, annotation.points.front(), properties,
                        annotation.isFlippedHorizontally, annotation.isFlippedVertically);
                // An unturned text keeps its anchor point and takes the measured box as it is.
                if (isZeroOrFullTurn(annotation.rotation)) {
                    annotation.bounds = measured;
                    annotation.obbPoints = calculateOBBPoints(annotation);
                    return;
                }
                // Auto height takes the width from the old box, not from the measuring: an old box
                // of 120 by 80 with a measured height of 40 becomes 120 by 40.
                const QSizeF size(autoHeight ? box.width() : measured.width(), measured.height());
                annotation.bounds = keepTurnedTextInPlace(
                    box, annotation.rotation, annotation.isFlippedVertically, size);
                annotation.obbPoints = calculateOBBPoints(annotation);
                // The box was placed anew, so the old anchor may no longer fit it.
                normalizeTextAnchorPoint(annotation);
            });
            changed = true;
        }
    }
    if (autoHeight)
        qCDebug(lcAnnotationManager).noquote()
            << "end of auto height method - modified annotations: "
                + describe(selectedTextAnnotations());
    if (changed)
        registerUndoForGroupChanges(before, selectedTextAnnotations(),
            autoHeight ? QStringLiteral("Auto Height Text") : QStringLiteral("Auto Size Text"));
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// Turns the size each box has now into its fixed width and height. Nothing is measured and the
// bounds stay as they are; only the size fields and the anchor are written.
void AnnotationManager::fixSizeSelectedText()
{
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to fix size";
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    {
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            updateAnnotation(text.id, [](Annotation& annotation) {
                const QRectF box = annotation.bounds;
                // Leading is the fallback for an item without text properties, which gets a new
                // anchor but no fixed size.
                TextAlignment alignment = TextAlignment::leading;
                if (annotation.textProperties) {
                    annotation.textProperties->width = box.width();
                    annotation.textProperties->height = box.height();
                    alignment = annotation.textProperties->alignment;
                }
                if (annotation.points.empty())
                    return;
                annotation.points.front() = textBoxAnchor(box, alignment,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
            });
        }
    }
    registerUndoForGroupChanges(before, selectedTextAnnotations(), QStringLiteral("Fix Size Text"));
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

void AnnotationManager::increaseLineHeightForSelectedAnnotations()
{
    stepLineHeight(true);
}

void AnnotationManager::decreaseLineHeightForSelectedAnnotations()
{
    stepLineHeight(false);
}

// Moves each text's line height by one step sized to its own font, so a mixed selection can change
// by different amounts.
void AnnotationManager::stepLineHeight(bool up)
{
    const QString direction = up ? QStringLiteral("increase") : QStringLiteral("decrease");
    // These copies are the earlier state for the undo step, so they must be taken before the batch
    // changes anything.
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote()
            << "No text annotations selected to " + direction + " line height";
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    {
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            if (text.points.empty())
                continue;
            updateAnnotation(text.id, [&](Annotation& annotation) {
                // An item without text properties has no line height to change but is still
                // measured again below.
                if (TextProperties* properties
                    = annotation.textProperties ? &*annotation.textProperties : nullptr) {
                    const double base = baseLineHeight(*textMeasurer_, createFont(*properties));
                    const double step = lineHeightStep(base);
                    // A text without its own line height starts from a fifth of the base. With a
                    // base of 30 that is 6 and the step is 1.5, so up gives 7.5 and down 4.5;
                    // going down stops at 0.
                    const double current = properties->lineHeight.value_or(0.2 * base);
                    properties->lineHeight = up ? current + step : std::max(current - step, 0.0);
                }
                // Measured in place: a turned text keeps its centre and its corners follow; a
                // fixed height stays, from the anchor's edge.
                updateTextBoundsPreservingPosition(annotation, std::nullopt, *textMeasurer_);
            });
        }
    }
    registerUndoForGroupChanges(
        before, selectedTextAnnotations(), direction + QStringLiteral(" line height"));
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// An empty lineHeight clears the text's own value, so a later step starts from a fifth of the base
// height again. A preview changes the items and raises the counter but leaves no undo step.
void AnnotationManager::setLineHeightForSelectedAnnotations(
    std::optional<double> lineHeight, bool isPreview)
{
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to set line height";
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    {
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            if (!text.textProperties)
                continue;
            updateAnnotation(text.id, [&](Annotation& annotation) {
                annotation.textProperties->lineHeight = lineHeight;
                updateTextBoundsPreservingPosition(annotation, std::nullopt, *textMeasurer_);
            });
        }
    }
    if (!isPreview)
        registerUndoForGroupChanges(
            before, selectedTextAnnotations(), QStringLiteral("set line height"));
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}
