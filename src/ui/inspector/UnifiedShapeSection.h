#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>

class DraggableField;
class QWidget;
class ToolbarButton;

// The shape section: the stroke width of the selected items of stroke kinds (or, with nothing
// selected, of new items) and the corner radius of the selected rectangles and snips, each in a
// numeric field driving its value command, beside a reset button; the corner row shows only
// while such an item is selected, with the corner editor's button when that command exists.
// Its texts are computed from the live store at every refresh.
class UnifiedShapeSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double dragSensitivity = 0.05;
    static constexpr double defaultStrokeWidth = 9;
    static constexpr double defaultCornerRadius = 5;

    UnifiedShapeSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* strokeWidthField() const { return strokeWidth_; }
    DraggableField* cornerRadiusField() const { return cornerRadius_; }
    QWidget* cornerRow() const { return cornerRow_; }
    ToolbarButton* editorButton() const { return editorButton_; }

    // The stroke width text for the subject: one width formatted, "Mixed" for several, empty
    // when no selected item has a stroke.
    static QString currentStrokeWidth(const AnnotationReader& store, const SectionSubject& subject);
    // Whether a rectangle or a snip is among the subject's items.
    static bool hasCornerItems(const SectionSubject& subject);
    // The corner radius text: the four corners of each item (a corner without its own radius
    // taking the item's) once any item has one, else the items' radii.
    static QString cornerRadiusText(const SectionSubject& subject);

    // Sets the stroke of the selected stroked items to 9, as one undo step.
    void resetStrokeWidth();
    // Sets the corner radius of the selected rectangles and snips to 5, as one undo step.
    void resetCornerRadius();

private:
    InspectorSectionPeers peers_;
    DraggableField* strokeWidth_ = nullptr;
    DraggableField* cornerRadius_ = nullptr;
    QWidget* cornerRow_ = nullptr;
    ToolbarButton* editorButton_ = nullptr;
};
