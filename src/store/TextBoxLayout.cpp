/*
 * Changes how the selected texts fill their boxes: whether width and height are fixed or measured,
 * and how much line height is set. Each operation copies the selected texts, edits them one by one
 * inside a batch, and hands the copies from before and after to the store as one undo step, which
 * a line height preview leaves out. The store's text counter goes up by one on each path out, even
 * when no text is selected.
 */
#include "store/TextBoxLayout.h"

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
    // Gives the ids in brackets with commas between them, and [] for an empty list.
    QStringList ids;
    for (const Annotation& annotation : annotations)
        ids << uuidString(annotation.id);
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The step of one line height change for a font whose base line height is b.
double lineHeightStep(double base)
{
    // A twentieth of the base but at least 1: a base of 40 steps by 2, while a base of 16 would
    // give 0.8 and steps by 1. The floor takes over below a base of 20.
    return std::max(0.05 * base, 1.0);
}

} // namespace

TextBoxLayout::TextBoxLayout(AnnotationManager& store)
    : store_(store)
{
}

void TextBoxLayout::autoSizeSelectedText()
{
    applyTextBoxMode(TextBoxMode::autoSize);
}

void TextBoxLayout::autoHeightSelectedText()
{
    applyTextBoxMode(TextBoxMode::autoHeight);
}

// The modes differ in the width alone: autoHeight fixes it at the present box's width, autoSize
// clears it. Both clear the height.
void TextBoxLayout::applyTextBoxMode(TextBoxMode mode)
{
    const bool autoHeight = mode == TextBoxMode::autoHeight;
    // Copies from before the edits: they are the list the loop walks and also the old side of the
    // undo step.
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote()
            << (autoHeight ? "No text annotations selected for auto height"
                           : "No text annotations selected to auto size");
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    if (autoHeight)
        qCDebug(lcAnnotationManager).noquote()
            << "beginning of auto height method - original annotations: " + describe(before);

    bool changed = false;
    {
        // In a block of its own, so that the batch has closed before the selection is read again
        // for the undo step.
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            // The edit below dereferences the properties and takes the first point without
            // checking again.
            if (!text.textProperties || text.points.empty())
                continue;
            const TextProperties& current = *text.textProperties;
            // Auto height means a width and no height, auto size means neither. A text already in
            // the mode is skipped, and if that holds for the whole selection, changed stays false
            // and no undo step is recorded.
            const bool inMode = autoHeight ? (current.width && !current.height)
                                           : (!current.width && !current.height);
            if (inMode)
                continue;
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                TextProperties& properties = *annotation.textProperties;
                // Copied first, because the bounds are overwritten below while a turned text is
                // still placed from the old box.
                const QRectF box = annotation.bounds;
                // Taken from the box and not from the stored width, which an auto sized text does
                // not have.
                properties.width = autoHeight ? std::optional<double>(box.width()) : std::nullopt;
                properties.height.reset();
                // Must follow the two changes above, as the measuring is given these properties;
                // earlier it would measure the old mode.
                const QRectF measured = calculateTextBounds(store_.textMeasurer(),
                    annotation.points.front(), properties, annotation.isFlippedHorizontally,
                    annotation.isFlippedVertically);
                // An unturned text takes the measured box as it is. Its anchor stays, since the
                // measuring started from that point.
                if (isZeroOrFullTurn(annotation.rotation)) {
                    annotation.bounds = measured;
                    annotation.obbPoints = calculateOBBPoints(annotation);
                    return;
                }
                // Auto height keeps the box's width even if the text needs less: a box of 200 by
                // 80 whose text measures 187 by 60 becomes 200 by 60.
                const QSizeF size(autoHeight ? box.width() : measured.width(), measured.height());
                annotation.bounds = keepTurnedTextInPlace(
                    box, annotation.rotation, annotation.isFlippedVertically, size);
                annotation.obbPoints = calculateOBBPoints(annotation);
                // Comes last: the box was placed from the old one and not from the anchor, so the
                // anchor has to be brought in line with the new bounds.
                normalizeTextAnchorPoint(annotation);
            });
            changed = true;
        }
    }
    if (autoHeight)
        qCDebug(lcAnnotationManager).noquote()
            << "end of auto height method - modified annotations: "
                + describe(store_.selectedTextAnnotations());
    if (changed)
        store_.registerUndoForGroupChanges(before, store_.selectedTextAnnotations(),
            autoHeight ? QStringLiteral("Auto Height Text") : QStringLiteral("Auto Size Text"));
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

// The box stays where it is and keeps its size; its present width and height become the fixed
// ones, and the anchor is moved to suit.
void TextBoxLayout::fixSizeSelectedText()
{
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to fix size";
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    {
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            store_.updateAnnotation(text.id, [](Annotation& annotation) {
                const QRectF box = annotation.bounds;
                // Stands in for an item without text properties, whose anchor is still set.
                TextAlignment alignment = TextAlignment::leading;
                if (annotation.textProperties) {
                    annotation.textProperties->width = box.width();
                    annotation.textProperties->height = box.height();
                    alignment = annotation.textProperties->alignment;
                }
                if (annotation.points.empty())
                    return;
                // The anchor's place in the box depends on alignment and flips, so it is worked
                // out anew from the box that is now fixed.
                annotation.points.edit().front() = textBoxAnchor(box, alignment,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
            });
        }
    }
    store_.registerUndoForGroupChanges(
        before, store_.selectedTextAnnotations(), QStringLiteral("Fix Size Text"));
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void TextBoxLayout::increaseLineHeightForSelectedAnnotations()
{
    stepLineHeight(true);
}

void TextBoxLayout::decreaseLineHeightForSelectedAnnotations()
{
    stepLineHeight(false);
}

void TextBoxLayout::stepLineHeight(bool up)
{
    const QString direction = up ? QStringLiteral("increase") : QStringLiteral("decrease");
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote()
            << "No text annotations selected to " + direction + " line height";
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    {
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            if (text.points.empty())
                continue;
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                if (TextProperties* properties
                    = annotation.textProperties ? &*annotation.textProperties : nullptr) {
                    // Measured for each text from its own font, so one call may step texts of
                    // different sizes by different amounts.
                    const double base
                        = baseLineHeight(store_.textMeasurer(), createFont(*properties));
                    const double step = lineHeightStep(base);
                    // An unset line height counts as a fifth of the base. With a base of 40 that
                    // is 8, so one step up stores 10 and one step down 6.
                    const double current = properties->lineHeight.value_or(0.2 * base);
                    // Going down stops at 0: with a step of 2, a line height of 1 becomes 0 and
                    // not -1. Going up has no limit here.
                    properties->lineHeight = up ? current + step : std::max(current - step, 0.0);
                }
                // Measured in place: a turned text keeps its centre and its corners follow; a
                // fixed height stays, from the anchor's edge.
                updateTextBoundsPreservingPosition(annotation, std::nullopt, store_.textMeasurer());
            });
        }
    }
    store_.registerUndoForGroupChanges(
        before, store_.selectedTextAnnotations(), direction + QStringLiteral(" line height"));
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

// Passing no value clears the stored line height, after which stepLineHeight starts again from its
// fifth of the base.
void TextBoxLayout::setLineHeightForSelectedAnnotations(
    std::optional<double> lineHeight, bool isPreview)
{
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to set line height";
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    {
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            // The edit dereferences the properties unchecked, so texts without them are left out
            // here.
            if (!text.textProperties)
                continue;
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                annotation.textProperties->lineHeight = lineHeight;
                updateTextBoundsPreservingPosition(annotation, std::nullopt, store_.textMeasurer());
            });
        }
    }
    // A preview changes the items and their bounds all the same; only the undo step is left out.
    if (!isPreview)
        store_.registerUndoForGroupChanges(
            before, store_.selectedTextAnnotations(), QStringLiteral("set line height"));
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}
