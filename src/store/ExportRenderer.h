#pragma once

#include "models/Annotation.h"
#include "models/ExportOptions.h"
#include "store/ExportPainter.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QUuid>

#include <optional>
#include <vector>

// What a picture of the selection is made from, taken on the main thread when the export
// starts: the selected items in paint order (bottom first), their texts laid out, the box of
// the selection, and the colours a background may need.
struct ExportSnapshot {
    std::vector<Annotation> annotations;
    std::vector<std::optional<ExportText>> texts; // one per item; texts only
    QRectF selectionBounds;
    std::optional<Color> blackboardColor;
    QColor desktopColor = Qt::white;
    // The board whose files hold the items' pictures: one an item names but does not hold yet is
    // read from there.
    std::optional<QUuid> boardId;
};

// Renders a snapshot into a picture. The picture's size in points is the selection's box,
// grown by the padding, times the scale; it is drawn one pixel per point, each side rounded
// up. The items' geometry is built, and the picture painted in bands of rows, on several
// threads (Qt's shared pool and the calling one); any thread, also one of that pool.
namespace ExportRenderer {

// The picture's sides are never larger than this many pixels.
inline constexpr int kMaximumSide = 32768;

// The smallest margin the items' strokes, corners and arrow heads need: never below 2.
double calculateMinimumVisualPadding(const std::vector<Annotation>& annotations);

// The picture, or none (logged): nothing selected, a size that is not positive (such as a
// scale of 0 or less), or a picture that cannot be made (beyond kMaximumSide a side, or out of
// memory).
std::optional<QImage> render(const ExportSnapshot& snapshot, const ExportOptions& options);
// The same painted in this many bands of rows (at most one a row; as many as suit the machine
// for 0): every count gives the same pixels.
std::optional<QImage> render(
    const ExportSnapshot& snapshot, const ExportOptions& options, int bands);

} // namespace ExportRenderer
