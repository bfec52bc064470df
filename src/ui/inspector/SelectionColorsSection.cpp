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
    if (!takesNewItems(subject))
        return;
    const std::vector<OrderedColorGroup> groups = subject.ids.isEmpty()
        ? std::vector<OrderedColorGroup>()
        : createOrderedColorGroups(subject.items);
    QHash<QString, ColorLineView*> kept;
    while (QLayoutItem* item = column_->takeAt(0))
        delete item;
    for (const OrderedColorGroup& group : groups) {
        const QString identity = group.lineIdentity();
        ColorLineSettings settings { group.style, group.annotationIds, false, false };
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
}

QList<ColorLineView*> SelectionColorsSection::lines() const
{
    QList<ColorLineView*> found;
    for (int i = 0; i < column_->count(); ++i)
        found << static_cast<ColorLineView*>(column_->itemAt(i)->widget());
    return found;
}
