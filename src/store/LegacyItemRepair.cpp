/*
 * Checks a board's stored items for outdated point lists and gradient stops and writes corrected
 * items back to the store. repairOpenedBoard() runs four passes, and each reads the store's list
 * afresh, so it sees what the pass before it published. The text and gradient passes edit through
 * mutateAnnotations(), while the rectangle and circle passes change a copy of the list and hand it
 * over with setAnnotations(). A pass that finds no item to change leaves the list and the save
 * mark alone.
 */
#include "store/LegacyItemRepair.h"

#include "store/AnnotationManager.h"

#include "appstate/BoardPaths.h"
#include "appstate/ParkedImages.h"
#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextMeasurer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Where the text's anchor belongs: on its stored box, turned with it.
QPointF textAnchor(const Annotation& item)
{
    // Works on a copy because normalizeTextAnchorPoint() changes the item it is given. The caller
    // skips texts without points before it comes here, as front() needs one.
    Annotation placed = item;
    normalizeTextAnchorPoint(placed);
    return placed.points.front();
}

// Whether the snip's picture file is nowhere: not in the board's Images folder, not parked.
bool pictureFileIsAbsent(const Annotation& snip, const std::optional<QUuid>& boardId)
{
    // A snip without an id, or with an empty one, has no file name to look for and counts as
    // absent.
    if (!snip.backgroundImageId || snip.backgroundImageId->isEmpty())
        return true;
    const QString& id = *snip.backgroundImageId;
    if (boardId) {
        // The id is the file name without its extension, so both picture formats are tried before
        // the folder is ruled out.
        const QString stem = boardImagesFolderPath(*boardId) + QLatin1Char('/') + id;
        if (QFileInfo::exists(stem + QStringLiteral(".png"))
            || QFileInfo::exists(stem + QStringLiteral(".tiff")))
            return false;
    }
    // Without a board id the parked copy is the one place left to look.
    return !QFileInfo::exists(ParkedImages::path(id));
}

// Stops are unfit when there are none, when their number differs from the number of colours, or
// when all of them are 0. Three colours with stops 0, 0, 0 are migrated; with 0, 0.5, 1 they stay
// as they are.
bool gradientNeedsMigration(const ColorStyle& style)
{
    if (!style.isGradient())
        return false;
    const Gradient& gradient = style.gradientValue();
    return gradient.positions.empty() || gradient.positions.size() != gradient.colors.size()
        || std::all_of(gradient.positions.cbegin(), gradient.positions.cend(),
            [](double p) { return p == 0; });
}

// For example 12.3456 becomes 1234.56, is rounded to 1235 and comes back as 12.35.
double roundedToHundredths(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

LegacyItemRepair::LegacyItemRepair(AnnotationManager& store)
    : store_(store)
{
}

void LegacyItemRepair::repairOpenedBoard()
{
    fixLegacyTextAnnotationAnchors();
    fixLegacyRectangles();
    fixLegacyCircles();
    fixLegacyGradients();
}

void LegacyItemRepair::fixLegacyTextAnnotationAnchors()
{
    const std::vector<Annotation>& board = store_.annotations();
    // Collected first and applied later, so a board whose anchors all fit is not written. The
    // indices stay good because nothing changes the list in between.
    std::vector<std::pair<std::size_t, QPointF>> moves;
    for (std::size_t i = 0; i < board.size(); ++i) {
        const Annotation& item = board[i];
        // A text without points has nothing to anchor: it is left as it is.
        if (!traitsOf(item.type).holdsText || !item.textProperties || item.points.empty())
            continue;
        const QPointF anchor = textAnchor(item);
        const QPointF first = item.points.front();
        // Differences of up to one unit on both axes are tolerated: an offset of (0.8, 0.8) stays,
        // while (1.5, 0) moves the anchor.
        if (std::abs(first.x() - anchor.x()) > 1.0 || std::abs(first.y() - anchor.y()) > 1.0)
            moves.emplace_back(i, anchor);
    }
    if (moves.empty())
        return;
    store_.mutateAnnotations([&moves](std::vector<Annotation>& items) {
        // Just the first point is replaced; further points of the text keep their places.
        for (const auto& [index, anchor] : moves)
            items[index].points.edit().front() = anchor;
    });
    store_.setAppStateNeedsUpdate(true);
}

// Gives four corners for any number of points. Boxes built from bounds, one point or two points
// start at the smallest x and y and go on through largest x, largest corner and largest y; three
// or more points keep the order they were stored in.
std::vector<QPointF> LegacyItemRepair::normalizeRectanglePoints(
    const std::vector<QPointF>& points, const QRectF& bounds)
{
    const auto corners = [](double minX, double minY, double maxX, double maxY) {
        return std::vector<QPointF> { { minX, minY }, { maxX, minY }, { maxX, maxY },
            { minX, maxY } };
    };
    switch (points.size()) {
    case 0:
        // With neither points nor bounds there is nothing to derive a place from, so the item gets
        // a 100 by 100 box at the origin.
        if (bounds == QRectF())
            return corners(0, 0, 100, 100);
        return corners(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    case 1: {
        // The one point is taken as the corner with the smallest coordinates: (5, 7) gives a box
        // reaching to (105, 107).
        const QPointF p = points[0];
        return corners(p.x(), p.y(), p.x() + 100, p.y() + 100);
    }
    case 2: {
        const QPointF p0 = points[0];
        const QPointF p1 = points[1];
        // The two points may be any pair of opposite corners. From (30, 10) and (10, 40) come x
        // from 10 to 30 and y from 10 to 40.
        const double minX = p1.x() < p0.x() ? p1.x() : p0.x();
        const double maxX = p1.x() < p0.x() ? p0.x() : p1.x();
        const double minY = p1.y() < p0.y() ? p1.y() : p0.y();
        const double maxY = p1.y() < p0.y() ? p0.y() : p1.y();
        return corners(minX, minY, maxX, maxY);
    }
    case 3:
        // The missing corner completes the parallelogram, which also holds for a turned box: (0,
        // 0), (10, 0), (10, 5) give (0, 5).
        return { points[0], points[1], points[2], points[0] + points[2] - points[1] };
    default:
        // Sizes 0 to 3 are handled above, so at least four points exist here and begin() + 4 stays
        // in range. Points after the fourth are dropped.
        return { points.begin(), points.begin() + 4 };
    }
}

void LegacyItemRepair::fixLegacyRectangles()
{
    // The board is copied only when it holds something to repair: a large board of strokes
    // would otherwise be copied whole on every opening.
    const std::vector<Annotation>& board = store_.annotations();
    const bool hasBoxes = std::any_of(board.cbegin(), board.cend(), [](const Annotation& item) {
        return item.type == AnnotationType::rectangle || item.type == AnnotationType::snip;
    });
    if (!hasBoxes)
        return;
    bool changed = false;
    QSet<QUuid> removed;
    const std::optional<QUuid> boardId = store_.currentBoardId();
    std::vector<Annotation> items = board;
    for (Annotation& item : items) {
        if (item.type != AnnotationType::rectangle && item.type != AnnotationType::snip)
            continue;
        if (item.points.size() != 4) {
            // Logged before the points are replaced, so that the message carries the old count.
            qCDebug(lcAnnotationManager).noquote()
                << QStringLiteral("Fixed legacy %1 %2: normalized from %3 to 4 points")
                       .arg(rawValue(item.type), item.id.toString(QUuid::WithoutBraces).toUpper())
                       .arg(item.points.size());
            item.points = normalizeRectanglePoints(item.points, item.bounds);
            changed = true;
        }
        // Rectangles are done at this point; the remaining steps concern the picture and the fill
        // it needs.
        if (!traitsOf(item.type).holdsPicture)
            continue;
        if (!item.filled) {
            item.filled = true;
            changed = true;
        }
        // A picture that exists but cannot be read is kept by its id: removing the item would
        // lose it for good at the next save.
        if (!item.backgroundImage && pictureFileIsAbsent(item, boardId)) {
            qCCritical(lcAnnotationManager).noquote()
                << "Marking invalid snip" << item.id.toString(QUuid::WithoutBraces).toUpper()
                << "for removal - no image";
            // Noted by id and erased after the loop, since erasing from the vector while it is
            // being walked would invalidate the iteration.
            removed.insert(item.id);
        }
    }
    // A removal alone is reason enough to publish, even when no remaining item was altered.
    if (!changed && removed.isEmpty())
        return;
    std::erase_if(items, [&removed](const Annotation& item) { return removed.contains(item.id); });
    store_.setAnnotations(std::move(items));
    store_.setAppStateNeedsUpdate(true);
}

void LegacyItemRepair::fixLegacyCircles()
{
    const std::vector<Annotation>& board = store_.annotations();
    // Looked up before the copy below, so a board without such circles is not duplicated. The loop
    // repeats the same test to pick the items.
    const bool hasLegacyCircles
        = std::any_of(board.cbegin(), board.cend(), [](const Annotation& item) {
              return item.type == AnnotationType::circle && item.points.size() < 4;
          });
    if (!hasLegacyCircles)
        return;
    std::vector<Annotation> items = board;
    bool changed = false;
    for (Annotation& item : items) {
        if (item.type != AnnotationType::circle || item.points.size() >= 4)
            continue;
        QPointF a;
        QPointF b;
        // Two or three points: the first two are read as opposite corners of the box and a third
        // is ignored.
        if (item.points.size() >= 2) {
            a = item.points[0];
            b = item.points[1];
        } else if (item.points.size() == 1) {
            // A single point becomes the corner of a 10 by 10 box.
            a = item.points[0];
            b = a + QPointF(10, 10);
        } else {
            // Without points the stored bounds are all that tells where the circle lies.
            a = item.bounds.topLeft();
            b = item.bounds.bottomRight();
        }
        // The corners may come in any order, so the extremes are sorted out per axis.
        const double minX = std::min(a.x(), b.x());
        const double maxX = std::max(a.x(), b.x());
        const double minY = std::min(a.y(), b.y());
        const double maxY = std::max(a.y(), b.y());
        std::vector<QPointF> corners { { minX, minY }, { maxX, minY }, { maxX, maxY },
            { minX, maxY } };
        // The box so far is upright; its corners are turned about its centre by the rotation in
        // degrees. For a box from (0, 0) to (10, 20) turned by 90, the centre is (5, 10) and the
        // corner (0, 0) goes to (15, 5). Rounding removes the tiny remainders that sine and cosine
        // leave.
        if (item.rotation != 0) {
            const QPointF c((minX + maxX) * 0.5, (minY + maxY) * 0.5);
            const double theta = item.rotation * std::numbers::pi / 180;
            for (QPointF& p : corners) {
                const QPointF d = p - c;
                p = {
                    roundedToHundredths(c.x() + d.x() * std::cos(theta) - d.y() * std::sin(theta)),
                    roundedToHundredths(c.y() + d.x() * std::sin(theta) + d.y() * std::cos(theta))
                };
            }
        }
        item.points = corners;
        // Bounds follow from the new points, and calculateOBBPoints() is given the whole item, so
        // both are set before it runs.
        item.bounds = calculateExactBounds(item.points);
        item.obbPoints = calculateOBBPoints(item);
        qCDebug(lcAnnotationManager).noquote()
            << "Fixed legacy circle" << item.id.toString(QUuid::WithoutBraces).toUpper()
            << ": converted to 4 points";
        changed = true;
    }
    if (!changed)
        return;
    store_.setAnnotations(std::move(items));
    store_.setAppStateNeedsUpdate(true);
}

// Spreads the stops from 0 to 1: three colours get 0, 0.5, 1 and five get steps of 0.25. A count
// of one is answered separately because the step would divide by zero.
std::vector<double> LegacyItemRepair::createEquallyDistributedPositions(int count)
{
    if (count < 1)
        return {};
    if (count == 1)
        return { 0.0 };
    std::vector<double> positions;
    const double step = 1.0 / (count - 1);
    // The cap keeps a rounding error in the step from carrying the last stop past 1.
    for (int i = 0; i < count; ++i)
        positions.push_back(std::min(step * i, 1.0));
    return positions;
}

// A style that needs nothing comes back unchanged, so callers can pass any style, plain colours
// included. Otherwise the gradient is copied and its stops alone are replaced, one for each
// colour.
ColorStyle LegacyItemRepair::migrateGradientIfNeeded(const ColorStyle& style)
{
    if (!gradientNeedsMigration(style))
        return style;
    const Gradient& gradient = style.gradientValue();
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("Migrating legacy gradient: %1 colors, creating equal positions")
               .arg(gradient.colors.size());
    Gradient migrated = gradient;
    migrated.positions = createEquallyDistributedPositions(int(gradient.colors.size()));
    return ColorStyle(migrated);
}

void LegacyItemRepair::fixLegacyGradients()
{
    qCDebug(lcAnnotationManager) << "Checking for legacy gradients to migrate...";
    const auto needsMigration = gradientNeedsMigration;
    const std::vector<Annotation>& board = store_.annotations();
    // Looks before writing: mutateAnnotations() and the save mark are reached only when some
    // border or fill needs new stops.
    const bool itemsNeed = std::any_of(board.cbegin(), board.cend(), [&](const Annotation& item) {
        return needsMigration(item.borderStyle) || needsMigration(item.fillStyle);
    });
    if (itemsNeed) {
        store_.mutateAnnotations([](std::vector<Annotation>& items) {
            for (Annotation& item : items) {
                item.borderStyle = migrateGradientIfNeeded(item.borderStyle);
                item.fillStyle = migrateGradientIfNeeded(item.fillStyle);
            }
        });
        store_.setAppStateNeedsUpdate(true);
    }
    // The drawing style, the backdrop and the recent colours live outside the items, so they are
    // checked even when no item needed a change, each with its own setter.
    if (needsMigration(store_.currentStyle()))
        store_.setCurrentStyle(migrateGradientIfNeeded(store_.currentStyle()));
    if (needsMigration(store_.backgroundColor()))
        store_.setBackgroundColor(migrateGradientIfNeeded(store_.backgroundColor()));
    const std::vector<ColorStyle>& recentColors = store_.recentColors();
    if (std::any_of(recentColors.cbegin(), recentColors.cend(), needsMigration)) {
        // The store hands out a const list, so the colours are changed in a copy that then
        // replaces it.
        std::vector<ColorStyle> recent = recentColors;
        for (ColorStyle& style : recent)
            style = migrateGradientIfNeeded(style);
        store_.setRecentColors(std::move(recent));
    }
}
