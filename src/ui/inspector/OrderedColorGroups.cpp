#include "ui/inspector/OrderedColorGroups.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

QString OrderedColorGroup::id() const
{
    return style.identifier() + QLatin1Char('_') + QString::number(annotationIds.size());
}

QString OrderedColorGroup::lineIdentity() const
{
    size_t seed = 0;
    for (const QUuid& id : annotationIds)
        seed = qHashMulti(seed, id);
    return QStringLiteral("colorline-") + style.identifier() + QLatin1Char('-')
        + QString::number(seed);
}

bool OrderedColorGroup::operator==(const OrderedColorGroup& other) const
{
    return style.identifier() == other.style.identifier()
        && annotationIds.size() == other.annotationIds.size() && orderIndex == other.orderIndex;
}

std::vector<OrderedColorGroup> createOrderedColorGroups(const std::vector<const Annotation*>& items)
{
    std::vector<OrderedColorGroup> groups;
    // Equal styles hash alike, so the first equal group of a bucket is the first equal group.
    std::unordered_map<size_t, std::vector<size_t>> buckets;
    for (size_t index = 0; index < items.size(); ++index) {
        const Annotation& item = *items[index];
        std::vector<size_t>& bucket = buckets[item.borderStyle.hash()];
        const auto found = std::find_if(bucket.begin(), bucket.end(),
            [&](size_t group) { return groups[group].style == item.borderStyle; });
        if (found != bucket.end()) {
            groups[*found].annotationIds.push_back(item.id);
            continue;
        }
        bucket.push_back(groups.size());
        groups.push_back({ item.borderStyle, { item.id }, int(index) });
    }
    std::stable_sort(
        groups.begin(), groups.end(), [](const OrderedColorGroup& a, const OrderedColorGroup& b) {
            return a.orderIndex < b.orderIndex;
        });
    return groups;
}
