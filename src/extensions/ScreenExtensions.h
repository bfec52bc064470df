#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

class QScreen;

// The index of the first frame that holds the point, a frame holding its left and top edges
// but not its right and bottom ones, so a point on the edge two screens share belongs to the
// screen that starts there. Nothing when no frame holds it.
std::optional<std::size_t> indexOfFrameContaining(
    const QPointF& point, const std::vector<QRectF>& frames);

// The screen under the mouse pointer, in the order the system lists screens; null when the
// pointer is on none of them.
QScreen* activeScreen();
