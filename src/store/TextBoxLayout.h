#pragma once

#include <optional>

class AnnotationManager;

// The sizing mode of the selected texts' boxes and their line height. Each change is one undo
// step over the selected texts and raises the store's textNeedsUpdateCounter; with no text
// selected it only logs and raises the counter. Main thread only, like the store.
class TextBoxLayout {
public:
    explicit TextBoxLayout(AnnotationManager& store);

    // Auto size: width and height follow the text. Auto height: the present box width becomes
    // the fixed wrap width. Fixed size: the present box is frozen. A turned text keeps the
    // middle of its top edge (bottom edge when flipped vertically).
    void autoSizeSelectedText();
    void autoHeightSelectedText();
    void fixSizeSelectedText();
    // One step (5 % of the font's base line height, at least 1) up or down, never below 0;
    // or a given line height (none: automatic), a preview without an undo step.
    void increaseLineHeightForSelectedAnnotations();
    void decreaseLineHeightForSelectedAnnotations();
    void setLineHeightForSelectedAnnotations(std::optional<double> lineHeight, bool isPreview);

private:
    enum class TextBoxMode { autoSize, autoHeight };
    void applyTextBoxMode(TextBoxMode mode);
    void stepLineHeight(bool up);

    AnnotationManager& store_;
};
