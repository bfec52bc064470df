#pragma once

#include "appstate/BoardState.h"

#include <QString>
#include <QUuid>

// A large board whose every byte follows from its version number, which it carries as its zoom:
// the crash test and the child process it kills build the same board for the same version.
inline BoardState largeBoard(int version, int items = 600, int pointsPerItem = 40)
{
    BoardState state;
    state.zoomScale = version;
    state.zoomOffset = QSizeF(version, -version);
    state.isBackgroundEnabled = version % 2 == 1;
    state.backgroundColor = SerializableColorStyle::color({ 0.1, 0.2, 0.3, 0.5 });
    state.annotations.reserve(size_t(items));
    for (int i = 0; i < items; ++i) {
        SerializableAnnotation item;
        item.id = QUuid(uint(i), ushort(version), 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
        item.type = QStringLiteral("pen");
        item.fillStyle = SerializableColorStyle::color({ 1, 0, 0, 1 });
        item.borderStyle = SerializableColorStyle::color({ 0, 0, 1, 0.75 });
        item.thickness = 3;
        for (int p = 0; p < pointsPerItem; ++p)
            item.points.emplace_back(i + p * 0.5 + version, p * 1.25 - version);
        item.bounds = QRectF(i + version, -version, pointsPerItem * 0.5, pointsPerItem * 1.25);
        item.name = QStringLiteral("Pen %1 of version %2").arg(i).arg(version);
        state.annotations.push_back(std::move(item));
    }
    return state;
}
