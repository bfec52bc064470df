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

namespace {

// Whether both are the same solid colour, value for value: then they are equal by any rule.
bool isSameSolidColor(const ColorStyle& a, const ColorStyle& b)
{
    return a.isSolid() && b.isSolid() && a.solidColor() == b.solidColor();
}

} // namespace

std::vector<OrderedColorGroup> createOrderedColorGroups(const std::vector<const Annotation*>& items)
{
    std::vector<OrderedColorGroup> groups;
    // Equal styles hash alike, so the first equal group of a bucket is the first equal group.
    std::unordered_map<size_t, std::vector<size_t>> buckets;
    // Neighbours mostly share one colour: the group of the item before, found without hashing.
    const ColorStyle* previousStyle = nullptr;
    size_t previousGroup = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        const Annotation& item = *items[index];
        if (previousStyle && isSameSolidColor(*previousStyle, item.borderStyle)) {
            groups[previousGroup].annotationIds.push_back(item.id);
            continue;
        }
        previousStyle = &item.borderStyle;
        std::vector<size_t>& bucket = buckets[item.borderStyle.hash()];
        const auto found = std::find_if(bucket.begin(), bucket.end(),
            [&](size_t group) { return groups[group].style == item.borderStyle; });
        if (found != bucket.end()) {
            previousGroup = *found;
            groups[*found].annotationIds.push_back(item.id);
            continue;
        }
        previousGroup = groups.size();
        bucket.push_back(groups.size());
        groups.push_back({ item.borderStyle, { item.id }, int(index) });
    }
    // A group is made at its first item, so the groups are already in the order of their first
    // items (orderIndex grows with each one made).
    return groups;
}
