#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"

#include <QString>
#include <QUuid>

#include <vector>

// The distinct border colours of some items, one group per colour (equal styles share one;
// fills play no part), ordered by where their lowest item stands. Pure; any thread.
struct OrderedColorGroup {
    ColorStyle style;
    std::vector<QUuid> annotationIds; // in paint order, bottom first
    int orderIndex = 0; // position of the lowest item among the given items

    // The style's identifier, "_" and the number of items.
    QString id() const;
    // The identity a colour line of the group keeps: "colorline-", the identifier, "-" and the
    // hash of the ids (new whenever the items behind the colour change).
    QString lineIdentity() const;
    bool operator==(const OrderedColorGroup& other) const;
};

// The items are the selected ones in paint order, bottom first.
std::vector<OrderedColorGroup> createOrderedColorGroups(
    const std::vector<const Annotation*>& items);
