// Character style, alignment and font family of the selected texts.

#include "store/TextStyling.h"

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ValueSteps.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextMeasurer.h"

namespace {

// Whether every text has the style on; an empty list counts as all on.
bool allSelectedTextsHave(
    const std::vector<Annotation>& texts, const std::function<bool(const TextProperties&)>& isOn)
{
    // A text without text properties counts as not having the style. One bold and one regular text
    // give false, so a toggle turns bold on for both.
    for (const Annotation& text : texts) {
        if (!text.textProperties || !isOn(*text.textProperties))
            return false;
    }
    return true;
}

// Re-measures in place and then restores a fixed width and height the re-measure may not keep.
void remeasureStyledText(Annotation& annotation, const TextMeasurer& measurer)
{
    // Reads the text properties unchecked, so a caller has to make sure they are set. A dimension
    // without a value here is not fixed and keeps what the re-measure gives.
    const std::optional<double> width = annotation.textProperties->width;
    const std::optional<double> height = annotation.textProperties->height;
    updateTextBoundsPreservingPosition(annotation, std::nullopt, measurer);
    if (width)
        annotation.textProperties->width = width;
    if (height)
        annotation.textProperties->height = height;
}

} // namespace

TextStyling::TextStyling(AnnotationManager& store)
    : store_(store)
{
}

const QStringList& TextStyling::recentFontFamilies() const
{
    return store_.recentFontFamilies();
}

void TextStyling::applyTextStyleChange(
    const QString& actionName, const std::function<void(TextProperties&)>& styleChange)
{
    // This copy is both the list of ids to change and the earlier state for the undo step, so it
    // has to be taken before the first update.
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to " + actionName;
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    {
        // The inner block ends the batch before the changed texts are read back and the undo step
        // is registered.
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                if (!annotation.textProperties)
                    return;
                styleChange(*annotation.textProperties);
                remeasureStyledText(annotation, store_.textMeasurer());
            });
        }
    }
    // Reads the selection a second time to get the changed texts; the pair of snapshots makes the
    // whole change one step.
    store_.registerUndoForGroupChanges(before, store_.selectedTextAnnotations(), actionName);
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void TextStyling::toggleBoldForSelectedAnnotations()
{
    const bool allBold = allSelectedTextsHave(store_.selectedTextAnnotations(),
        [](const TextProperties& p) { return p.fontWeight == FontWeight::bold; });
    // The target is chosen once for the whole selection: bold and regular together both become
    // bold, and the next toggle makes both regular. With no text selected the check gives true,
    // but applyTextStyleChange() then returns without a change.
    const FontWeight target = allBold ? FontWeight::regular : FontWeight::bold;
    applyTextStyleChange(QStringLiteral("toggle bold"),
        [target](TextProperties& properties) { properties.fontWeight = target; });
}

void TextStyling::toggleItalicForSelectedAnnotations()
{
    const bool target = !allSelectedTextsHave(
        store_.selectedTextAnnotations(), [](const TextProperties& p) { return p.isItalic; });
    applyTextStyleChange(QStringLiteral("toggle italic"),
        [target](TextProperties& properties) { properties.isItalic = target; });
}

void TextStyling::toggleUnderlineForSelectedAnnotations()
{
    const bool target = !allSelectedTextsHave(
        store_.selectedTextAnnotations(), [](const TextProperties& p) { return p.isUnderlined; });
    applyTextStyleChange(QStringLiteral("toggle underline"),
        [target](TextProperties& properties) { properties.isUnderlined = target; });
}

void TextStyling::alignSelectedText(TextAlignment alignment)
{
    // Set ahead of the empty check, so the alignment holds for new texts even when no text is
    // selected.
    store_.setCurrentTextAlignment(alignment);
    const std::vector<Annotation> before = store_.selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to align";
        store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
        return;
    }
    {
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : before) {
            // A text that already has the alignment is not touched, though it still appears in
            // both snapshots given to the undo step.
            if (!text.textProperties || text.textProperties->alignment == alignment
                || text.points.empty())
                continue;
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                TextProperties& properties = *annotation.textProperties;
                // Takes the anchor from the present box but for the new alignment. An unflipped
                // box from 100 to 200 going from leading to trailing moves its anchor from 100 to
                // 200, while the box stays.
                const QPointF anchor = textBoxAnchor(annotation.bounds, alignment,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
                properties.alignment = alignment;
                annotation.points.edit().front() = anchor;
                // Measured with the new alignment and anchor, so both have to be assigned first.
                // Fixed dimensions then replace the measured ones.
                QRectF box = calculateTextBounds(store_.textMeasurer(), anchor, properties,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
                if (properties.width)
                    box.setWidth(*properties.width);
                if (properties.height) {
                    // With a vertical flip the anchor lies on the bottom edge: an anchor at y 300
                    // and a fixed height of 80 put the top at 220. Setting the height keeps that
                    // top, so the box ends at 300 again.
                    if (annotation.isFlippedVertically)
                        box.moveTop(anchor.y() - *properties.height);
                    box.setHeight(*properties.height);
                }
                annotation.bounds = box;
                // Needs the new bounds, and comes before the anchor is normalized for a turned
                // box.
                annotation.obbPoints = calculateOBBPoints(annotation);
                // A turned text's anchor turns with its box, as everywhere else.
                normalizeTextAnchorPoint(annotation);
            });
        }
    }
    store_.registerUndoForGroupChanges(
        before, store_.selectedTextAnnotations(), QStringLiteral("change text alignment"));
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void TextStyling::applyFontFamilyToSelectedText(const QString& fontFamily, bool isPreview)
{
    // A preview writes into the items themselves and keeps no record of the earlier families, so
    // the caller has to hold them for restoreFontFamilies().
    if (isPreview) {
        if (store_.selectedAnnotations().isEmpty())
            return;
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const Annotation& text : store_.selectedTextAnnotations()) {
            store_.updateAnnotation(text.id, [&](Annotation& annotation) {
                if (!annotation.textProperties)
                    return;
                annotation.textProperties->fontFamily = fontFamily;
                remeasureStyledText(annotation, store_.textMeasurer());
            });
        }
        return;
    }
    // The recent list and the current family change whatever is selected. The family's undo step
    // is registered before the one for the texts.
    addToRecentFontFamilies(fontFamily);
    setCurrentFontFamilyUndoably(fontFamily);
    // Only a wholly empty selection ends here. A selection of other items goes on to
    // applyTextStyleChange(), which handles the case of no texts.
    if (store_.selectedAnnotations().isEmpty()) {
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "No text annotations selected, but updated currentFontFamily to '" << fontFamily
            << "'";
        return;
    }
    applyTextStyleChange(QStringLiteral("change font family"),
        [&fontFamily](TextProperties& properties) { properties.fontFamily = fontFamily; });
}

void TextStyling::restoreFontFamilies(const QHash<QUuid, QString>& fontFamilies)
{
    {
        AnnotationManager::AnnotationsBatch batch(store_);
        // The hash has no fixed order, which does not matter here because each entry changes only
        // the item with its own id.
        for (auto it = fontFamilies.cbegin(); it != fontFamilies.cend(); ++it) {
            store_.updateAnnotation(it.key(), [&](Annotation& annotation) {
                // Without text properties there is no family to put back, so the item is only
                // measured again.
                if (!annotation.textProperties) {
                    updateTextBoundsPreservingPosition(
                        annotation, std::nullopt, store_.textMeasurer());
                    return;
                }
                annotation.textProperties->fontFamily = it.value();
                remeasureStyledText(annotation, store_.textMeasurer());
            });
        }
    }
    qCDebug(lcAnnotationManager).noquote() << "Restored original font families with updated bounds";
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

// Moves the family to the front without duplicates: with A, B, C held, picking C gives C, A, B,
// and picking A changes nothing. An index of -1 means the family is new and is only prepended.
void TextStyling::addToRecentFontFamilies(const QString& fontFamily)
{
    const qsizetype found = store_.recentFontFamilies().indexOf(fontFamily);
    if (found == 0)
        return;
    QStringList families = store_.recentFontFamilies();
    if (found > 0) {
        families.removeAt(found);
        store_.setRecentFontFamilies(families);
    }
    families.prepend(fontFamily);
    store_.setRecentFontFamilies(families);
    // One call adds at most one entry, so a single removal is enough: a full list of 10 grows to
    // 11 and drops its oldest family.
    if (families.size() > maximumRecentFontFamilies) {
        families.removeLast();
        store_.setRecentFontFamilies(families);
    }
}

void TextStyling::setCurrentFontFamilyUndoably(const QString& fontFamily)
{
    // The step's closure captures this reference to the store instead of the styling object, so it
    // does not depend on that object's lifetime.
    AnnotationManager& store = store_;
    // Copied before the assignment, as the undo step needs the family that is about to be
    // replaced.
    const QString previous = store.currentFontFamily();
    store.setCurrentFontFamily(fontFamily);
    // Undo and redo each register the other, so the family follows every undo and redo.
    registerUndoStep(store.undoManager(), &store,
        replacedValueStep([&store](const QString& family) { store.setCurrentFontFamily(family); },
            previous, fontFamily));
}
