#pragma once

#include "ui/inspector/InspectorSection.h"

class ToolbarButton;

// The window section: whether the background shows, the two boards and the canvas aids (snap
// guides, dimension labels, the top-left indicator, presentation mode), each a switch running
// its toggle command. A command that is not registered leaves its button out.
class WindowSection final : public InspectorSection {
    Q_OBJECT
public:
    WindowSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;

private:
    ToolbarButton* add(class InspectorRow* row, const QString& commandId, bool byId);

    InspectorSectionPeers peers_;
    ToolbarButton* background_ = nullptr;
    ToolbarButton* blackboard_ = nullptr;
    ToolbarButton* whiteboard_ = nullptr;
    ToolbarButton* snapGuides_ = nullptr;
    ToolbarButton* dimensionLabels_ = nullptr;
    ToolbarButton* indicator_ = nullptr;
    ToolbarButton* presentation_ = nullptr;
};
