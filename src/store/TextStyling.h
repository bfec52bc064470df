#pragma once

#include "models/TextProperties.h"
#include "store/FontFamilyEditing.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>

class AnnotationManager;

// Character style, alignment and font family of the selected texts, worked through the store's
// operations. Each changes the selected texts as one undo step, keeps each text in place and
// raises the store's textNeedsUpdateCounter; with no text selected it only logs and raises the
// counter. It is what the palette's font page changes. Main thread only, like the store.
class TextStyling : public FontFamilyEditing {
public:
    explicit TextStyling(AnnotationManager& store);

    // Applies the edit to the properties of each selected text; a fixed width or height stays.
    void applyTextStyleChange(
        const QString& actionName, const std::function<void(TextProperties&)>& styleChange);
    // All on (every selected text exactly bold, italic, underlined) turns them off, else on.
    void toggleBoldForSelectedAnnotations();
    void toggleItalicForSelectedAnnotations();
    void toggleUnderlineForSelectedAnnotations();
    // Sets the alignment for new texts and of the selected texts; each box stays where it is
    // and the anchor moves to the edge the alignment holds.
    void alignSelectedText(TextAlignment alignment);

    // The store's recent families, the latest first.
    const QStringList& recentFontFamilies() const override;
    // A commit records the family among the recent ones, makes it the current family and
    // changes the selected texts, all as one undo step; a preview only changes the texts.
    void applyFontFamilyToSelectedText(const QString& fontFamily, bool isPreview) override;
    // Puts back the families a preview replaced (by id); no undo step.
    void restoreFontFamilies(const QHash<QUuid, QString>& fontFamilies) override;
    static constexpr qsizetype maximumRecentFontFamilies = 10;

private:
    void addToRecentFontFamilies(const QString& fontFamily);
    void setCurrentFontFamilyUndoably(const QString& fontFamily);

    AnnotationManager& store_;
};
