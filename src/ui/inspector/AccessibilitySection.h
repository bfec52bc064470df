#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>

class BoardChanges;
class RecentColorsSplitView;

// The "accessibility" section: the current style beside the previous colour with the grade of
// their contrast, or, with fewer than two recent colours, a hint.
class AccessibilitySection final : public InspectorSection {
    Q_OBJECT
public:
    static constexpr double rowHeight = 22;

    AccessibilitySection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    // None while the hint shows.
    RecentColorsSplitView* row() const { return row_; }
    QWidget* hint() const { return hint_; }

private:
    InspectorSectionPeers peers_;
    // Gone with the store.
    QPointer<const BoardChanges> boardChanges_;
    RecentColorsSplitView* row_ = nullptr;
    QWidget* hint_ = nullptr;
};
