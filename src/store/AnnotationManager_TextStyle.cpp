// Character style, alignment and font family of the selected texts.

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ValueSteps.h"
#include "utils/TextMeasurer.h"

namespace {

// Whether every text has the style on; an empty list counts as all on.
bool allTextsHave(
    const std::vector<Annotation>& texts, const std::function<bool(const TextProperties&)>& isOn)
{
    // For an empty list the toggles therefore choose "off", which has no effect because
    // applyTextStyleChange returns when no text is selected.
    for (const Annotation& text : texts) {
        // An item without text properties counts as not having the style, so one of them in the
        // selection makes a toggle switch the style on.
        if (!text.textProperties || !isOn(*text.textProperties))
            return false;
    }
    return true;
}

// Re-measures in place and then restores a fixed width and height the re-measure may not keep.
void remeasureKeepingFixedSize(Annotation& annotation, const TextMeasurer& measurer)
{
    // Both are copied first, since the re-measure may overwrite them. The caller must have checked
    // that textProperties is set; it is read here without a test.
    const std::optional<double> width = annotation.textProperties->width;
    const std::optional<double> height = annotation.textProperties->height;
    updateTextBoundsPreservingPosition(annotation, std::nullopt, measurer);
    if (width)
        annotation.textProperties->width = width;
    if (height)
        annotation.textProperties->height = height;
}

} // namespace

// Shared path of the style toggles and the font family: change, measure, then one undo step for
// the whole selection. actionName serves both the log and the undo step.
void AnnotationManager::applyTextStyleChange(
    const QString& actionName, const std::function<void(TextProperties&)>& styleChange)
{
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to " + actionName;
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    {
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            updateAnnotation(text.id, [&](Annotation& annotation) {
                if (!annotation.textProperties)
                    return;
                styleChange(*annotation.textProperties);
                remeasureKeepingFixedSize(annotation, *textMeasurer_);
            });
        }
    }
    registerUndoForGroupChanges(before, selectedTextAnnotations(), actionName);
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// The target is chosen once for the whole selection, not flipped per item. Two bold texts and one
// regular all become bold; the next toggle makes all three regular. Switching off leads to
// regular, whatever weight a text had before it was bold.
void AnnotationManager::toggleBoldForSelectedAnnotations()
{
    const bool allBold = allTextsHave(selectedTextAnnotations(),
        [](const TextProperties& p) { return p.fontWeight == FontWeight::bold; });
    const FontWeight target = allBold ? FontWeight::regular : FontWeight::bold;
    applyTextStyleChange(QStringLiteral("toggle bold"),
        [target](TextProperties& properties) { properties.fontWeight = target; });
}

void AnnotationManager::toggleItalicForSelectedAnnotations()
{
    const bool target = !allTextsHave(
        selectedTextAnnotations(), [](const TextProperties& p) { return p.isItalic; });
    applyTextStyleChange(QStringLiteral("toggle italic"),
        [target](TextProperties& properties) { properties.isItalic = target; });
}

void AnnotationManager::toggleUnderlineForSelectedAnnotations()
{
    const bool target = !allTextsHave(
        selectedTextAnnotations(), [](const TextProperties& p) { return p.isUnderlined; });
    applyTextStyleChange(QStringLiteral("toggle underline"),
        [target](TextProperties& properties) { properties.isUnderlined = target; });
}

void AnnotationManager::alignSelectedText(TextAlignment alignment)
{
    // Set before the selection is checked, so the current alignment changes even when no text is
    // selected.
    setCurrentTextAlignment(alignment);
    const std::vector<Annotation> before = selectedTextAnnotations();
    if (before.empty()) {
        qCDebug(lcAnnotationManager).noquote() << "No text annotations selected to align";
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
        return;
    }
    {
        AnnotationsBatch batch(*this);
        for (const Annotation& text : before) {
            if (!text.textProperties || text.textProperties->alignment == alignment
                || text.points.empty())
                continue;
            updateAnnotation(text.id, [&](Annotation& annotation) {
                TextProperties& properties = *annotation.textProperties;
                // Taken from the existing box for the new alignment, so the anchor moves to the
                // box and not the box to the anchor. It has to be worked out before bounds is
                // replaced below.
                const QPointF anchor = textBoxAnchor(annotation.bounds, alignment,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
                properties.alignment = alignment;
                annotation.points.edit().front() = anchor;
                QRectF box = calculateTextBounds(*textMeasurer_, anchor, properties,
                    annotation.isFlippedHorizontally, annotation.isFlippedVertically);
                // A fixed size wins over the measured one. Setting the width keeps the left edge;
                // for a vertically flipped text the bottom stays at the anchor, so anchor y 300
                // and height 80 give a top of 220.
                if (properties.width)
                    box.setWidth(*properties.width);
                if (properties.height) {
                    if (annotation.isFlippedVertically)
                        box.moveTop(anchor.y() - *properties.height);
                    box.setHeight(*properties.height);
                }
                annotation.bounds = box;
            });
        }
    }
    registerUndoForGroupChanges(
        before, selectedTextAnnotations(), QStringLiteral("change text alignment"));
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// A preview changes only the selected texts and leaves the recent list, the current family, the
// undo steps and the counter alone. The other path updates the recent list and the current family
// even with nothing selected.
void AnnotationManager::applyFontFamilyToSelectedText(const QString& fontFamily, bool isPreview)
{
    if (isPreview) {
        if (selectedAnnotations_.isEmpty())
            return;
        AnnotationsBatch batch(*this);
        for (const Annotation& text : selectedTextAnnotations()) {
            updateAnnotation(text.id, [&](Annotation& annotation) {
                if (!annotation.textProperties)
                    return;
                annotation.textProperties->fontFamily = fontFamily;
                remeasureKeepingFixedSize(annotation, *textMeasurer_);
            });
        }
        return;
    }
    addToRecentFontFamilies(fontFamily);
    // Registers its own undo step, ahead of the one for the texts.
    setCurrentFontFamilyUndoably(fontFamily);
    if (selectedAnnotations_.isEmpty()) {
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "No text annotations selected, but updated currentFontFamily to '" << fontFamily
            << "'";
        return;
    }
    applyTextStyleChange(QStringLiteral("change font family"),
        [&fontFamily](TextProperties& properties) { properties.fontFamily = fontFamily; });
}

// Writes the given family back to each item by id and measures it again, without registering an
// undo step.
void AnnotationManager::restoreFontFamilies(const QHash<QUuid, QString>& fontFamilies)
{
    {
        AnnotationsBatch batch(*this);
        for (auto it = fontFamilies.cbegin(); it != fontFamilies.cend(); ++it) {
            updateAnnotation(it.key(), [&](Annotation& annotation) {
                if (!annotation.textProperties) {
                    // Measured directly, because remeasureKeepingFixedSize reads textProperties
                    // without a test.
                    updateTextBoundsPreservingPosition(annotation, std::nullopt, *textMeasurer_);
                    return;
                }
                annotation.textProperties->fontFamily = it.value();
                remeasureKeepingFixedSize(annotation, *textMeasurer_);
            });
        }
    }
    qCDebug(lcAnnotationManager).noquote() << "Restored original font families with updated bounds";
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}

// Moves the family to the front without leaving a second entry: choosing C in A, B, C sets A, B
// and then C, A, B. The comparison is case-sensitive, and a family already in front changes
// nothing.
void AnnotationManager::addToRecentFontFamilies(const QString& fontFamily)
{
    const qsizetype found = recentFontFamilies_.indexOf(fontFamily);
    if (found == 0)
        return;
    QStringList families = recentFontFamilies_;
    if (found > 0) {
        families.removeAt(found);
        setRecentFontFamilies(families);
    }
    families.prepend(fontFamily);
    setRecentFontFamilies(families);
    // A call adds at most one entry, so dropping one is enough for a list that was within the
    // limit before.
    if (families.size() > maximumRecentFontFamilies) {
        families.removeLast();
        setRecentFontFamilies(families);
    }
}

void AnnotationManager::setCurrentFontFamilyUndoably(const QString& fontFamily)
{
    // Read before the setter runs, or the step would hold the new family on both sides.
    const QString previous = currentFontFamily_;
    setCurrentFontFamily(fontFamily);
    // Undo and redo each register the other, so the family follows every undo and redo.
    registerUndoStep(*undoManager_, this,
        replacedValueStep(
            [this](const QString& family) { setCurrentFontFamily(family); }, previous, fontFamily));
}
