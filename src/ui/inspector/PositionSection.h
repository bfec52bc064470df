#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointF>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class DraggableField;
class InspectorRow;

// The position section: the X and Y fields ("update_position"), the rotation field
// ("set_rotation"), made afresh for each new set of selected ids, and the "Layer" row of the
// four paint-order buttons (all four or none). X and Y show the first item's top-left corner
// turned about its centre when any item is turned, else the union's top-left, and follow every
// write of the store's items (a nudge, an alignment, an undo) without waiting for the section
// list; a typed X or Y is handed to the command as an offset from what is shown, so the field
// then shows what was typed.
class PositionSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double textFieldWidth = 80;
    static constexpr double labelWidth = 40;

    PositionSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    DraggableField* xField() const { return x_; }
    DraggableField* yField() const { return y_; }
    DraggableField* rotationField() const { return rotation_; }

    // The point X and Y show for the items (paint order); none for no items.
    static std::optional<QPointF> shownPosition(const std::vector<const Annotation*>& items);
    // The texts of X and Y: the point's coordinates formatted, empty for no items.
    static QString xPosition(const SectionSubject& subject);
    static QString yPosition(const SectionSubject& subject);
    // One rotation with one decimal, "Mixed" for several, empty for no items.
    static QString currentRotation(const SectionSubject& subject);

private:
    DraggableField* makeAxisField(const QString& axis);
    void showPosition(const std::optional<QPointF>& position);
    void followItems();
    void makeRotationField(const QString& text);

    InspectorSectionPeers peers_;
    DraggableField* x_ = nullptr;
    DraggableField* y_ = nullptr;
    DraggableField* rotation_ = nullptr;
    InspectorRow* rotationRow_ = nullptr;
    QSet<QUuid> rotationIds_; // the ids the rotation field was made for
    QSet<QUuid> ids_; // the ids of the last refresh
    quint64 shownItemsRevision_ = 0; // the store's items as X and Y show them
};
