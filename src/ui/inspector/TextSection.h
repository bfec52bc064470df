#pragma once

#include "models/TextProperties.h"
#include "ui/inspector/InspectorSection.h"

#include <vector>

class DraggableField;
class QPushButton;
class ToolbarButton;

// The text section: the font size and line height of the selected texts in numeric fields with
// their resets, the bold, italic and underline toggles, the three alignments (all or none) and
// the font family button, which opens the palette's font page. Only text items count; the
// style and alignment rows show once anything is selected, the line height once a text is.
class TextSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double dragSensitivity = 0.15;
    static constexpr double defaultTextSize = 12;

    TextSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* sizeField() const { return size_; }
    DraggableField* lineHeightField() const { return lineHeight_; }
    QWidget* lineHeightRow() const { return lineHeightRow_; }
    QWidget* styleRow() const { return styleRow_; }
    QWidget* alignmentRow() const { return alignmentRow_; }
    QPushButton* fontButton() const { return font_; }
    const QString& fontFamily() const { return family_; }

    // One size formatted, "Mixed" for several, empty for no texts.
    static QString textSizeText(const SectionSubject& subject);
    // "Auto" for no texts or an unset line height; an unset one differs from every value.
    static QString lineHeightText(const SectionSubject& subject);
    // One family, "Mixed Fonts" for several, "System Font" for no texts.
    static QString fontFamilyText(const SectionSubject& subject);
    // Whether every selected text is bold (true for none).
    static bool isAllBold(const SectionSubject& subject);
    // Whether there are selected texts and all have the flag.
    static bool hasStyleForAll(const SectionSubject& subject, bool TextProperties::*flag);
    // Whether every selected text has the alignment (true for none).
    static bool allWithAlignment(const SectionSubject& subject, TextAlignment alignment);

    // Sets the selected texts to size 12.
    void resetTextSize();
    // Makes the line height of the selected texts automatic, as one undo step.
    void resetLineHeight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected texts' properties, in paint order; each refresh gathers them once.
    using Texts = std::vector<const TextProperties*>;
    static QString textSizeText(const Texts& texts);
    static QString lineHeightText(const Texts& texts);
    static QString fontFamilyText(const Texts& texts);
    static bool isAllBold(const Texts& texts);
    static bool hasStyleForAll(const Texts& texts, bool TextProperties::*flag);
    static bool allWithAlignment(const Texts& texts, TextAlignment alignment);

    void showFamily();
    DraggableField* makeField(const QString& commandId, const SectionSubject& subject);

    InspectorSectionPeers peers_;
    DraggableField* size_ = nullptr;
    DraggableField* lineHeight_ = nullptr;
    QWidget* lineHeightRow_ = nullptr;
    QWidget* styleRow_ = nullptr;
    QWidget* alignmentRow_ = nullptr;
    ToolbarButton* bold_ = nullptr;
    ToolbarButton* italic_ = nullptr;
    ToolbarButton* underline_ = nullptr;
    ToolbarButton* alignments_[3] = {};
    QPushButton* font_ = nullptr;
    QString family_;
};
