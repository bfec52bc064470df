#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>

class DraggableField;

// The shape section: the stroke width of the selected items of stroke kinds (or, with nothing
// selected, of new items) in a numeric field driving "set_stroke_width". Its text is computed
// from the live store at every refresh: one width formatted, "Mixed" for several, empty (the
// placeholder) when no selected item has a stroke.
class UnifiedShapeSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double dragSensitivity = 0.05;

    UnifiedShapeSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* strokeWidthField() const { return strokeWidth_; }

    // The stroke width text for the subject.
    static QString currentStrokeWidth(
        const AnnotationManager& store, const SectionSubject& subject);

private:
    QPointer<AnnotationManager> store_;
    DraggableField* strokeWidth_ = nullptr;
};
