#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QRectF>

class DraggableField;

// The scale section: the size of the store's selection (or, with nothing selected, of the
// highlighted items) in fields that rescale it to a width or a height, and a relative scale
// field that always reads "1.00" again once a scale is committed. The size follows the
// selection's bounds whenever the store publishes them.
class ScaleSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double textFieldWidth = 80;
    static constexpr double dragSensitivity = 0.5;

    ScaleSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* widthField() const { return width_; }
    DraggableField* heightField() const { return height_; }
    DraggableField* scaleField() const { return scale_; }

    // The rectangle whose size the fields show.
    static QRectF size(const AnnotationReader& store);

private:
    DraggableField* makeField(const QString& commandId, const QString& symbol, const QString& text);

    InspectorSectionPeers peers_;
    DraggableField* width_ = nullptr;
    DraggableField* height_ = nullptr;
    DraggableField* scale_ = nullptr;
};
