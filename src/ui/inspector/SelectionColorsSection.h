#pragma once

#include "ui/inspector/InspectorSection.h"

#include <QHash>
#include <QString>

class ColorLineView;
class QVBoxLayout;

// The "selection-colors" section: one colour line per distinct border colour of the selected
// items, bottom colour first. A line is kept while its colour and items stay the same and made
// afresh when they change.
class SelectionColorsSection final : public InspectorSection {
    Q_OBJECT
public:
    SelectionColorsSection(const InspectorSectionPeers& peers, const SectionSubject& subject,
        QWidget* parent = nullptr);

    void refresh(const SectionSubject& subject) override;
    // The lines in display order.
    QList<ColorLineView*> lines() const;

private:
    InspectorSectionPeers peers_;
    QVBoxLayout* column_ = nullptr;
    QHash<QString, ColorLineView*> linesByIdentity_;
};
