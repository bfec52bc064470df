#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QPointer>

class AnnotationReader;
class BoardChanges;
class ColorLineView;

// The "current-color" section: one colour line of the store's current style whose edits go to
// the current style and the selected items together.
class CurrentColorSection final : public InspectorSection {
    Q_OBJECT
public:
    CurrentColorSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    ColorLineView* line() const { return line_; }

private:
    const AnnotationReader& board_;
    // Gone with the store.
    QPointer<const BoardChanges> boardChanges_;
    ColorLineView* line_ = nullptr;
};
