#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <utility>

class DraggableField;
class InspectorRow;
class ToolbarButton;

// The top of the layout section: the width and height fields ("set_width", "set_height") and,
// when a text is selected, the text sizing buttons. A text without a fixed width or height
// shows "Auto" there, which cannot be edited; such a field is disabled and faded. The fields
// are made afresh for each new set of selected ids (and when their state changes).
class LayoutInputs final : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragSensitivity = 0.15;
    static constexpr double disabledOpacity = 0.6;

    // What a field shows of one dimension, and whether it can be edited.
    struct Measure {
        QString value;
        bool isEditable = true;
        bool operator==(const Measure&) const = default;
    };
    // Which text sizing the selected texts all share (none with no texts).
    struct TextSizing {
        bool autoSize = false;
        bool autoHeight = false;
        bool fixedSize = false;
        bool operator==(const TextSizing&) const = default;
    };

    LayoutInputs(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject);
    DraggableField* widthField() const { return width_; }
    DraggableField* heightField() const { return height_; }
    QWidget* textRow() const { return textRow_; }

    static Measure currentWidth(const SectionSubject& subject);
    static Measure currentHeight(const SectionSubject& subject);
    static TextSizing textSizing(const SectionSubject& subject);

private:
    DraggableField* makeField(const QString& commandId, const Measure& measure);

    InspectorSectionPeers peers_;
    InspectorRow* fieldRow_ = nullptr;
    DraggableField* width_ = nullptr;
    DraggableField* height_ = nullptr;
    QSet<QUuid> fieldIds_; // the ids and editability the fields were made for
    std::pair<bool, bool> fieldsEditable_;
    QWidget* textRow_ = nullptr;
    ToolbarButton* autoSize_ = nullptr;
    ToolbarButton* autoHeight_ = nullptr;
    ToolbarButton* fixedSize_ = nullptr;
};
