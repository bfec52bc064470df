#include "ui/canvas/CanvasRenderer.h"

#include "models/AnnotationKind.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

Q_LOGGING_CATEGORY(lcCanvasRenderer, "app.lumivo.CanvasRenderer")

namespace {

// How far, in device pixels, flattened curves may stray from the exact ones.
constexpr double kDetailTolerancePixels = 0.3;
// Below this many items, building their geometry on several threads costs more than it saves.
constexpr std::size_t kItemsBuiltInParallel = 64;
// Items compared or copied on one thread when the board's are on several.
constexpr std::size_t kItemsPerCompareChunk = 1024;
constexpr std::size_t kMostCompareChunks = 8;
// What a text keeps when its geometry is dropped: what its bounds are computed from, and its
// laid-out glyphs, which only this thread can make again.
std::shared_ptr<const AnnotationShapes> textBoundsOnly(const AnnotationShapes& shapes)
{
    auto kept = std::make_shared<AnnotationShapes>();
    kept->kind = shapes.kind;
    kept->text = shapes.text;
    kept->takesResizeHandles = shapes.takesResizeHandles;
    kept->contentBounds = shapes.contentBounds;
    kept->outlineBounds = shapes.outlineBounds;
    kept->memoryBytes = sizeof(AnnotationShapes);
    return kept;
}

// Bitwise equality: the cache asks "is this exactly what was painted", which is cheaper to
// answer than the model's own equality and never mistakes a change for none.
template <typename T> bool sameBits(const T& a, const T& b)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(QPointF)) == 0);
}

// Points the cached copy shares are the same bits: an item whose points were not changed since
// it was copied has none of them compared.
bool samePoints(const PointList& a, const PointList& b)
{
    return a.sharesWith(b) || samePoints(a.values(), b.values());
}

bool sameColor(const Color& a, const Color& b)
{
    return sameBits(a.red, b.red) && sameBits(a.green, b.green) && sameBits(a.blue, b.blue)
        && sameBits(a.opacity, b.opacity);
}

bool sameStyle(const ColorStyle& a, const ColorStyle& b)
{
    if (a.isSolid() != b.isSolid())
        return false;
    if (a.isSolid())
        return sameColor(a.solidColor(), b.solidColor());
    const Gradient& g = a.gradientValue();
    const Gradient& h = b.gradientValue();
    return std::equal(g.colors.begin(), g.colors.end(), h.colors.begin(), h.colors.end(), sameColor)
        && g.positions.size() == h.positions.size()
        && (g.positions.empty()
            || std::memcmp(
                   g.positions.data(), h.positions.data(), g.positions.size() * sizeof(double))
                == 0)
        && sameBits(g.startPoint.x, h.startPoint.x) && sameBits(g.startPoint.y, h.startPoint.y)
        && sameBits(g.endPoint.x, h.endPoint.x) && sameBits(g.endPoint.y, h.endPoint.y);
}

bool sameRadius(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Whether the item paints exactly as the cached copy did: every field the picture depends on
// is bitwise the same (the name and the picture's file id are not painted).
bool paintsAsBefore(const Annotation& cached, const Annotation& item)
{
    return cached.id == item.id && cached.type == item.type
        && samePoints(cached.points, item.points) && sameBits(cached.thickness, item.thickness)
        && sameBits(cached.bounds, item.bounds) && samePoints(cached.obbPoints, item.obbPoints)
        && sameBits(cached.rotation, item.rotation) && cached.filled == item.filled
        && sameStyle(cached.borderStyle, item.borderStyle)
        && sameStyle(cached.fillStyle, item.fillStyle)
        && sameBits(cached.cornerRadius, item.cornerRadius)
        && sameRadius(cached.topLeftRadius, item.topLeftRadius)
        && sameRadius(cached.topRightRadius, item.topRightRadius)
        && sameRadius(cached.bottomLeftRadius, item.bottomLeftRadius)
        && sameRadius(cached.bottomRightRadius, item.bottomRightRadius)
        && cached.isFlippedHorizontally == item.isFlippedHorizontally
        && cached.isFlippedVertically == item.isFlippedVertically
        && cached.backgroundImage == item.backgroundImage
        && cached.textProperties == item.textProperties;
}

// Does the work on the items from `first` to `last`, for all `count` of them: in a few chunks on
// Qt's shared pool when there are many, at once on this thread otherwise.
void inChunks(
    std::size_t count, const std::function<void(std::size_t first, std::size_t last)>& work)
{
    const std::size_t chunks
        = std::clamp<std::size_t>(count / kItemsPerCompareChunk, 1, kMostCompareChunks);
    if (chunks == 1) {
        work(0, count);
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < chunks; ++i)
        ranges.emplace_back(count * i / chunks, count * (i + 1) / chunks);
    QtConcurrent::blockingMap(ranges, [&work](const std::pair<std::size_t, std::size_t>& range) {
        work(range.first, range.second);
    });
}

} // namespace

CanvasRenderer::StateInputs CanvasRenderer::stateInputsOf(const CanvasScene& scene)
{
    // While the selection is dragged, no item shows itself selected, highlighted or hovered.
    StateInputs inputs;
    inputs.isMoving = scene.interaction.isMoving;
    if (!inputs.isMoving) {
        inputs.selected = scene.selectedAnnotations;
        inputs.highlighted = scene.highlightedAnnotations;
    }
    inputs.hoverable = !inputs.isMoving && traitsOf(scene.currentTool).pointsAtItems
        && !scene.interaction.isDrawingSelectionRect;
    if (inputs.hoverable)
        inputs.hovered = scene.interaction.hoveredAnnotation;
    inputs.editing = scene.currentlyEditingTextAnnotation;
    inputs.isPresentationModeEnabled = scene.isPresentationModeEnabled;
    return inputs;
}

AnnotationViewState CanvasRenderer::stateOf(const StateInputs& inputs, const QUuid& id)
{
    AnnotationViewState state;
    state.isHovered = inputs.hovered == id;
    state.isSelected = inputs.selected.contains(id);
    state.isHighlighted = inputs.highlighted.contains(id);
    state.isEditing = inputs.editing == id;
    return state;
}

double CanvasRenderer::detailTolerance() const
{
    // Steps of whole powers of two, so that zooming rebuilds geometry only now and then.
    const double pixelsPerUnit = viewport_.scale() * viewport_.pixelRatio();
    return kDetailTolerancePixels / std::exp2(std::ceil(std::log2(pixelsPerUnit)));
}

const AnnotationShapes& CanvasRenderer::shapesOf(Entry& entry)
{
    if (bringToDetail(entry, detailTolerance(), textAreaSeen()))
        ++shapesBuilt_;
    return *entry.shapes;
}

QRectF CanvasRenderer::textAreaSeen() const
{
    const QRectF view = viewport_.toCanvas(QRectF(viewport_.viewRect()));
    return view.adjusted(
        -view.width() / 4, -view.height() / 4, view.width() / 4, view.height() / 4);
}

bool CanvasRenderer::layOutTextsSeen(std::vector<QRectF>& changed)
{
    const QRectF view = viewport_.toCanvas(QRectF(viewport_.viewRect()));
    const double tolerance = detailTolerance();
    bool any = false;
    for (Entry& entry : entries_) {
        if (!traitsOf(entry.annotation->type).holdsText)
            continue;
        const QRectF seen = view.intersected(entry.paintBounds);
        const auto holds = [&seen](const std::shared_ptr<const AnnotationShapes>& shapes) {
            return !shapes || shapes->text.holdsGlyphsIn(seen);
        };
        if (holds(entry.shapes) && holds(entry.otherShapes))
            continue;
        entry.otherShapes.reset();
        entry.otherTolerance = 0;
        entry.shapes = std::make_shared<const AnnotationShapes>(
            AnnotationShapes::build(*entry.annotation, tolerance, nullptr, textAreaSeen()));
        entry.shapesTolerance = tolerance;
        ++shapesBuilt_;
        changed.push_back(entry.paintBounds);
        any = true;
    }
    return any;
}

bool CanvasRenderer::bringToDetail(
    Entry& entry, double tolerance, const std::optional<QRectF>& textArea)
{
    if (entry.shapes && entry.shapesTolerance == tolerance)
        return false;
    std::swap(entry.shapes, entry.otherShapes);
    std::swap(entry.shapesTolerance, entry.otherTolerance);
    if (entry.shapes && entry.shapesTolerance == tolerance)
        return false;
    // The geometry just put aside holds the text laid out for this item, when it has one.
    const AnnotationShapes* laidOut = entry.otherShapes ? entry.otherShapes.get() : nullptr;
    entry.shapes = std::make_shared<const AnnotationShapes>(AnnotationShapes::build(
        *entry.annotation, tolerance, laidOut ? &laidOut->text : nullptr, textArea));
    entry.shapesTolerance = tolerance;
    // Geometry dropped to its bounds serves no zoom back, and the new geometry holds all it
    // kept: a board whose items were dropped would otherwise keep a second set of bounds.
    if (entry.otherTolerance == kDroppedTolerance) {
        entry.otherShapes.reset();
        entry.otherTolerance = 0;
    }
    return true;
}

void CanvasRenderer::capKeptDetail()
{
    std::size_t kept = 0;
    for (Entry& entry : entries_) {
        if (!entry.otherShapes)
            continue;
        kept += entry.otherShapes->memoryBytes;
        if (kept > mostKeptDetailBytes)
            entry.otherShapes.reset();
    }
}

std::size_t CanvasRenderer::geometryBytes() const
{
    std::size_t total = 0;
    for (const Entry& entry : entries_) {
        total += entry.shapes ? entry.shapes->memoryBytes : 0;
        total += entry.otherShapes ? entry.otherShapes->memoryBytes : 0;
    }
    return total;
}

std::size_t CanvasRenderer::dropGeometry(Entry& entry)
{
    const AnnotationShapes& shapes = *entry.shapes;
    const std::size_t before = shapes.memoryBytes;
    if (traitsOf(entry.annotation->type).holdsText) {
        entry.shapes = textBoundsOnly(shapes);
    } else {
        entry.droppedBounds = { shapes.kind, shapes.takesResizeHandles, shapes.contentBounds,
            shapes.outlineBounds };
        entry.shapes.reset();
    }
    entry.shapesTolerance = kDroppedTolerance;
    return before - (entry.shapes ? entry.shapes->memoryBytes : 0);
}

AnnotationShapes CanvasRenderer::boundsOf(const Entry& entry)
{
    AnnotationShapes shapes;
    shapes.kind = entry.droppedBounds.kind;
    shapes.takesResizeHandles = entry.droppedBounds.takesResizeHandles;
    shapes.contentBounds = entry.droppedBounds.contentBounds;
    shapes.outlineBounds = entry.droppedBounds.outlineBounds;
    return shapes;
}

void CanvasRenderer::capShownDetail(std::size_t keptFrom, std::size_t most)
{
    std::size_t total = 0;
    for (const Entry& entry : entries_) {
        if (entry.shapes)
            total += entry.shapes->memoryBytes;
    }
    std::size_t dropped = 0;
    // Items out of view go first: a pan or a zoom out reaches them later, if ever.
    const QRectF view = viewport_.viewRect();
    const auto drop = [&](bool inView) {
        for (std::size_t i = 0; i < entries_.size() && i < keptFrom; ++i) {
            Entry& entry = entries_[i];
            if (total <= most + dropped)
                return;
            if (entry.shapes && entry.shapesTolerance != kDroppedTolerance && !entry.state.isEditing
                && entry.viewBounds.intersects(view) == inView)
                dropped += dropGeometry(entry);
        }
    };
    drop(false);
    drop(true);
}

void CanvasRenderer::releaseStillMemory()
{
    if (repaint_)
        return;
    spareLayer_ = CommittedLayer();
    for (Entry& entry : entries_) {
        entry.otherShapes.reset();
        entry.otherTolerance = 0;
    }
    capShownDetail(SIZE_MAX, mostStillDetailBytes);
    // Whatever else was freed since the last time is handed back too (a board's stored form
    // read, a burst of geometry built and dropped in small pieces): what a still program holds
    // does not depend on how its last change went. The log says when that is done, which is
    // when the memory of the still program can be read.
    handBackFreedMemory([] { qCDebug(lcCanvasRenderer) << "Still: freed memory handed back"; });
}

void CanvasRenderer::handBackFreedMemory(std::function<void()> done)
{
    // The allocator keeps what was freed for later allocations, in the arenas of the threads
    // that built it; it is given back on another thread: handing back a large heap takes longer
    // than painting a frame.
    QThreadPool::globalInstance()->start([done = std::move(done)] {
#ifdef __GLIBC__
        ::malloc_trim(0);
#endif
        if (done)
            done();
    });
}

void CanvasRenderer::redrawLayer(const QRegion& region)
{
    const bool presentation = stateInputs_.isPresentationModeEnabled;
    const auto painting = [this, presentation](std::span<const Entry> entries) {
        return [this, presentation, entries](QPainter& painter, const QRectF& viewRect) {
            paintEntries(painter, viewRect, entries, viewport_, presentation);
        };
    };
    const std::vector<std::size_t> stale = staleIn(region);
    if (stale.size() <= kItemsBuiltAtOnce) {
        buildShapes(stale);
        layer_.redraw(region, painting(entries_));
        capShownDetail();
        return;
    }
    // A board opened or zoomed: the geometry is built, painted and dropped a batch of items at a
    // time, in paint order, so that it never all exists at once.
    layer_.redraw(region, painting({}));
    std::size_t begin = 0;
    for (std::size_t first = 0; first < stale.size(); first += kItemsBuiltAtOnce) {
        const std::size_t last = std::min(first + kItemsBuiltAtOnce, stale.size());
        const std::size_t end = last == stale.size() ? entries_.size() : stale[last];
        buildShapes(
            { stale.begin() + std::ptrdiff_t(first), stale.begin() + std::ptrdiff_t(last) });
        layer_.paintOver(region, painting(std::span(entries_).subspan(begin, end - begin)));
        capShownDetail(end);
        begin = end;
    }
}

void CanvasRenderer::place(Entry& entry)
{
    // Bounds barely depend on the detail: geometry of another level of detail will do, and so
    // do the bounds dropped geometry left.
    if (!isPlaced(entry))
        shapesOf(entry);
    placeIn(entry, viewport_, stateInputs_.isPresentationModeEnabled);
}

void CanvasRenderer::placeIn(Entry& entry, const CanvasViewport& viewport, bool presentation)
{
    const std::optional<AnnotationShapes> dropped
        = entry.shapes ? std::nullopt : std::optional(boundsOf(entry));
    const AnnotationView view(*entry.annotation, entry.shapes ? *entry.shapes : *dropped,
        entry.state, viewport.scale(), presentation);
    entry.showsOverlay = view.hasOverlay();
    entry.paintBounds = view.paintBounds();
    entry.viewBounds = viewport.toView(entry.paintBounds).adjusted(-1, -1, 1, 1);
}

void CanvasRenderer::placeInView(Entry& entry) const
{
    entry.viewBounds = viewport_.toView(entry.paintBounds).adjusted(-1, -1, 1, 1);
}

bool CanvasRenderer::hasUnplaced() const
{
    return std::any_of(
        entries_.begin(), entries_.end(), [](const Entry& entry) { return !isPlaced(entry); });
}

void CanvasRenderer::placeUnplaced(std::vector<QRectF>& changed)
{
    std::vector<std::size_t> unplaced;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!isPlaced(entries_[i]))
            unplaced.push_back(i);
    }
    placeFresh(unplaced, changed, false);
}

void CanvasRenderer::placeAll()
{
    if (placedViewport_ == viewport_)
        return;
    // Bounds are in view coordinates; outline widths and handle sizes follow the zoom. Entries
    // not placed yet are placed where they are painted, in the view of the time.
    const bool zoomed = !placedViewport_ || placedViewport_->scale() != viewport_.scale();
    for (Entry& entry : entries_) {
        if (!isPlaced(entry))
            continue;
        if (zoomed)
            place(entry);
        else
            placeInView(entry);
    }
    placedViewport_ = viewport_;
}

CanvasRenderer::Entry CanvasRenderer::makeEntry(const Annotation& annotation) const
{
    Entry entry;
    entry.annotation = std::make_shared<const Annotation>(annotation);
    entry.state = stateOf(stateInputs_, annotation.id);
    return entry;
}

void CanvasRenderer::makeEntries(std::vector<Entry>& entries, const std::vector<std::size_t>& at,
    const std::vector<const Annotation*>& items) const
{
    // Each entry copies its item: a board opened copies all of it, which several cores, each
    // allocating on its own, do faster than one.
    inChunks(items.size(), [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k)
            entries[at[k]] = makeEntry(*items[k]);
    });
}

std::vector<char> CanvasRenderer::comparedInParallel(std::span<const Annotation> items) const
{
    // Reading every point of a large board is bound by memory, which several cores read
    // faster than one.
    std::vector<char> unchanged(items.size(), 0);
    inChunks(items.size(), [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            unchanged[i] = paintsAsBefore(*entries_[i].annotation, items[i]) ? 1 : 0;
    });
    return unchanged;
}

bool CanvasRenderer::syncItems(
    std::span<const Annotation> items, std::vector<QRectF>& changed, bool mayLeaveUnplaced)
{
    // The usual edit keeps every item in its place: compare in place.
    bool sameOrder = items.size() == entries_.size();
    for (std::size_t i = 0; sameOrder && i < items.size(); ++i)
        sameOrder = items[i].id == entries_[i].annotation->id;
    if (sameOrder) {
        const std::vector<char> unchanged = comparedInParallel(items);
        std::vector<std::size_t> fresh;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (unchanged[i])
                continue;
            changed.push_back(entries_[i].paintBounds);
            entries_[i] = makeEntry(items[i]);
            fresh.push_back(i);
        }
        return placeFresh(fresh, changed, mayLeaveUnplaced);
    }

    std::vector<Entry> next;
    next.reserve(items.size());
    QHash<QUuid, std::size_t> nextIndex;
    nextIndex.reserve(qsizetype(items.size()));
    std::vector<bool> kept(entries_.size(), false);
    // An item that now lies above one that used to lie above it changes the picture where it
    // is: it is repainted.
    std::size_t highestOldIndex = 0;
    bool keptAny = false;
    std::vector<std::size_t> fresh;
    std::vector<const Annotation*> freshItems;
    // A repaint's picture shows unplaced items in their old order, and cannot say where.
    bool movedUnplaced = false;
    for (const Annotation& item : items) {
        const auto found = indexById_.constFind(item.id);
        if (found != indexById_.constEnd() && !kept[*found]) {
            const std::size_t oldIndex = *found;
            Entry& old = entries_[oldIndex];
            kept[oldIndex] = true;
            const bool reordered = keptAny && oldIndex < highestOldIndex;
            highestOldIndex = std::max(highestOldIndex, oldIndex);
            keptAny = true;
            if (paintsAsBefore(*old.annotation, item)) {
                if (reordered)
                    changed.push_back(old.paintBounds);
                movedUnplaced = movedUnplaced || (reordered && !isPlaced(old));
                next.push_back(std::move(old));
            } else {
                changed.push_back(old.paintBounds);
                fresh.push_back(next.size());
                freshItems.push_back(&item);
                next.emplace_back();
            }
        } else {
            fresh.push_back(next.size());
            freshItems.push_back(&item);
            next.emplace_back();
        }
        if (!nextIndex.contains(item.id))
            nextIndex.insert(item.id, next.size() - 1);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!kept[i])
            changed.push_back(entries_[i].paintBounds);
    }
    makeEntries(next, fresh, freshItems);
    entries_ = std::move(next);
    indexById_ = std::move(nextIndex);
    return placeFresh(fresh, changed, mayLeaveUnplaced) || movedUnplaced;
}

bool CanvasRenderer::placeFresh(
    const std::vector<std::size_t>& fresh, std::vector<QRectF>& changed, bool mayLeaveUnplaced)
{
    // Many new items (a board opened) would hold this thread for long: the worker places them.
    if (mayLeaveUnplaced && fresh.size() > kItemsBuiltAtOnce)
        return true;
    // Placing takes geometry: many new items build theirs a batch at a time, keeping what fits
    // the cap, so that it never all exists at once.
    for (std::size_t first = 0; first < fresh.size(); first += kItemsBuiltAtOnce) {
        const std::size_t last = std::min(first + kItemsBuiltAtOnce, fresh.size());
        const std::vector<std::size_t> batch(
            fresh.begin() + std::ptrdiff_t(first), fresh.begin() + std::ptrdiff_t(last));
        buildShapes(batch);
        for (const std::size_t index : batch) {
            place(entries_[index]);
            changed.push_back(entries_[index].paintBounds);
        }
        if (fresh.size() > kItemsBuiltAtOnce)
            capShownDetail();
    }
    return false;
}

void CanvasRenderer::buildShapes(const std::vector<std::size_t>& indices)
{
    // Laying a text out takes fonts, which belong to this thread; everything else, a text
    // laid out before included, is plain geometry, built on several threads when there is much.
    const double tolerance = detailTolerance();
    std::vector<std::size_t> geometry;
    std::size_t built = 0;
    for (const std::size_t index : indices) {
        Entry& entry = entries_[index];
        if (traitsOf(entry.annotation->type).holdsText && !entry.shapes) {
            bringToDetail(entry, tolerance, textAreaSeen());
            ++built;
        } else {
            geometry.push_back(index);
        }
    }
    built += rebuildShapes(entries_, geometry, tolerance, geometryThreads_);
    shapesBuilt_ += built;
    if (!indices.empty())
        capKeptDetail();
}

std::size_t CanvasRenderer::rebuildShapes(std::span<Entry> entries,
    const std::vector<std::size_t>& indices, double tolerance, QThreadPool& pool,
    const CanvasViewport* placing, bool presentation, const std::atomic<bool>* cancelled)
{
    // An entry keeps its shapes only while its item is unchanged: the text laid out then, and
    // the geometry of other levels, still hold.
    std::atomic<std::size_t> built { 0 };
    const auto bring = [&](std::size_t index) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return;
        Entry& entry = entries[index];
        const bool placed = isPlaced(entry);
        if (bringToDetail(entry, tolerance))
            built.fetch_add(1, std::memory_order_relaxed);
        if (!placed && placing)
            placeIn(entry, *placing, presentation);
    };
    if (indices.size() < kItemsBuiltInParallel) {
        for (const std::size_t index : indices)
            bring(index);
    } else {
        QtConcurrent::blockingMap(&pool, indices, bring);
    }
    return built.load();
}

void CanvasRenderer::syncStates(std::vector<QRectF>& changed, bool mayLeaveUnplaced)
{
    std::vector<std::size_t> unplaced;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const AnnotationViewState state = stateOf(stateInputs_, entry.annotation->id);
        const bool showsOverlay = !stateInputs_.isPresentationModeEnabled
            && (state.isSelected || state.isHighlighted || state.isHovered || state.isEditing);
        if (state == entry.state && showsOverlay == entry.showsOverlay)
            continue;
        entry.state = state;
        if (!isPlaced(entry)) {
            unplaced.push_back(i);
            continue;
        }
        changed.push_back(entry.paintBounds);
        place(entry);
        changed.push_back(entry.paintBounds);
    }
    // Entries still to be placed by the worker: a few (the item hovered) are placed here.
    if (!mayLeaveUnplaced || unplaced.size() <= kItemsBuiltAtOnce)
        placeFresh(unplaced, changed, false);
}

std::vector<std::size_t> CanvasRenderer::staleIn(const QRegion& region) const
{
    const QRectF area = region.boundingRect();
    const double tolerance = detailTolerance();
    std::vector<std::size_t> stale;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (isPlaced(entry) && !entry.state.isEditing && entry.viewBounds.intersects(area)
            && entry.shapesTolerance != tolerance)
            stale.push_back(i);
    }
    return stale;
}

void CanvasRenderer::paintEntries(QPainter& painter, const QRectF& viewRect,
    std::span<const Entry> entries, const CanvasViewport& viewport, bool presentation,
    const std::atomic<bool>* cancelled)
{
    const double zoomScale = viewport.scale();
    // Grown by a pixel: antialiasing reaches that far past an outline.
    const QRectF area = viewport.toCanvas(viewRect.adjusted(-1, -1, 1, 1));
    for (const Entry& entry : entries) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return;
        // The text being edited is painted above the items after it, with the overlay.
        if (entry.state.isEditing || !entry.shapes || !entry.viewBounds.intersects(viewRect))
            continue;
        AnnotationView view(*entry.annotation, *entry.shapes, entry.state, zoomScale, presentation);
        view.limitTo(area);
        view.paint(painter);
    }
}
