#pragma once

#include "ui/inspector/InspectorSection.h"

class LayoutInputs;

// The layout section: the width and height inputs, then rows of buttons that centre, align,
// line up the edges of, space out and flip the selection. The Align and Edges rows show from
// two selected items, the Space row from three. A row whose commands are not all registered
// shows its label alone (the flip buttons stand each on its own). "Perfectly Center" and
// "Perfectly Align" run their two commands one after the other in the same click.
class LayoutSection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double labelWidth = 40;

    LayoutSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    LayoutInputs* inputs() const { return inputs_; }
    QWidget* alignRow() const { return alignRow_; }
    QWidget* edgesRow() const { return edgesRow_; }
    QWidget* spaceRow() const { return spaceRow_; }

private:
    struct Button {
        QLatin1StringView commandId;
        const char* icon; // none: the command's own glyph
    };
    QWidget* addRow(const QString& title, std::initializer_list<Button> buttons, bool allOrNone);
    void addPair(QWidget* row, const QString& first, const QString& second, const QString& name,
        const QString& icon);

    InspectorSectionPeers peers_;
    LayoutInputs* inputs_ = nullptr;
    QWidget* alignRow_ = nullptr;
    QWidget* edgesRow_ = nullptr;
    QWidget* spaceRow_ = nullptr;
};
