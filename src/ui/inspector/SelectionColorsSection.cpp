/*
 * Shows the colour groups of the selected items as a column of line widgets. refresh() first
 * compares the items with the note left by the last grouping and stops if nothing relevant
 * changed. Otherwise it regroups, reuses lines whose identity is still wanted, and writes a new
 * note for the next refresh.
 */
#include "ui/inspector/SelectionColorsSection.h"

#include "ui/inspector/ColorLineView.h"
#include "ui/inspector/OrderedColorGroups.h"

#include <QVBoxLayout>

SelectionColorsSection::SelectionColorsSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    refresh(subject);
}

void SelectionColorsSection::refresh(const SectionSubject& subject)
{
    // A drag of a width or an angle writes every item but leaves the colours as they were.
    if (!takesNewItems(subject) || isGroupedAlready(subject))
        return;
    const std::vector<OrderedColorGroup> groups = subject.ids.isEmpty()
        ? std::vector<OrderedColorGroup>()
        : createOrderedColorGroups(subject.items);
    QHash<QString, ColorLineView*> kept;
    // Deleting a layout item leaves its widget alive, so the column can be emptied and the kept
    // lines added again in the new group order.
    while (QLayoutItem* item = column_->takeAt(0))
        delete item;
    for (const OrderedColorGroup& group : groups) {
        const QString identity = group.lineIdentity();
        ColorLineSettings settings { group.style, group.annotationIds, false, false };
        // take() removes each reused line from the old map, so whatever is left there after the
        // loop has no group any more.
        ColorLineView* line = linesByIdentity_.take(identity);
        if (!line)
            line = new ColorLineView(peers_, settings, this);
        else if (line->settings() != settings)
            line->setSettings(settings);
        line->setObjectName(identity);
        kept.insert(identity, line);
        column_->addWidget(line);
    }
    // A line may be the one whose typed entry caused this refresh: it goes once that is over.
    for (ColorLineView* gone : std::as_const(linesByIdentity_)) {
        gone->deleteLater();
    }
    linesByIdentity_ = kept;
    noteGrouped(subject);
}

bool SelectionColorsSection::isGroupedAlready(const SectionSubject& subject) const
{
    // An empty selection is noted as an empty list, not as none, so a second refresh with nothing
    // selected also ends here.
    if (!grouped_ || grouped_->size() != subject.items.size())
        return false;
    for (size_t i = 0; i < subject.items.size(); ++i) {
        const Annotation& item = *subject.items[i];
        const GroupedItem& was = (*grouped_)[i];
        if (item.id != was.id || !item.borderStyle.isSolid()
            || !(item.borderStyle.solidColor() == was.color))
            return false;
    }
    return true;
}

void SelectionColorsSection::noteGrouped(const SectionSubject& subject)
{
    grouped_.emplace();
    grouped_->reserve(subject.items.size());
    for (const Annotation* item : subject.items) {
        if (!item->borderStyle.isSolid()) {
            // One item without a solid border drops the whole note, so the next refresh that takes
            // new items groups them again.
            grouped_.reset();
            return;
        }
        grouped_->push_back({ item->id, item->borderStyle.solidColor() });
    }
}

QList<ColorLineView*> SelectionColorsSection::lines() const
{
    QList<ColorLineView*> found;
    // refresh() puts nothing but colour lines into column_, which the static cast relies on.
    for (int i = 0; i < column_->count(); ++i)
        found << static_cast<ColorLineView*>(column_->itemAt(i)->widget());
    return found;
}
