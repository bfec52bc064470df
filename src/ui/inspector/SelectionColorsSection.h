#pragma once

#include "models/Color.h"
#include "ui/inspector/InspectorSection.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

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
    // An item as its colour was grouped: solid border colours only.
    struct GroupedItem {
        QUuid id;
        Color color;
    };
    // Whether the items are those last grouped, in the same order, each with the same solid
    // border colour value for value: the groups would come out as they stand.
    bool isGroupedAlready(const SectionSubject& subject) const;
    void noteGrouped(const SectionSubject& subject);

    InspectorSectionPeers peers_;
    std::optional<std::vector<GroupedItem>> grouped_; // none: not known (or a gradient)
    QVBoxLayout* column_ = nullptr;
    QHash<QString, ColorLineView*> linesByIdentity_;
};
