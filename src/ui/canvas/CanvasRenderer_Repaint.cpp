#include "ui/canvas/CanvasRenderer.h"

#include "models/AnnotationKind.h"

#include <QPainter>

#include <algorithm>
#include <utility>

void CanvasRenderer::startRepaint()
{
    if (repaint_ && repaint_->viewport == viewport_ && repaint_->generation == generation_)
        return;
    dropRepaint();
    auto job = std::make_shared<Repaint>();
    job->viewport = viewport_;
    job->generation = generation_;
    job->layer = std::move(spareLayer_);
    spareLayer_ = CommittedLayer();
    job->layerPixelsBefore = job->layer.pixelsPainted();
    changedWhilePlacing_ = {};
    // The worker paints its own copy of the list: the geometry it shares is never changed. It
    // places the entries not placed yet, wherever they lie.
    const QRectF view = viewport_.viewRect();
    const double tolerance = detailTolerance();
    const bool presentation = stateInputs_.isPresentationModeEnabled;
    job->presentation = presentation;
    // Which entries it paints, and which of those it builds geometry for.
    std::vector<std::size_t> painted;
    std::vector<char> builds(entries_.size(), 0);
    std::size_t buildCount = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // A text is laid out with fonts, which belong to this thread.
        if (!isPlaced(entry) && traitsOf(entry.annotation->type).holdsText)
            place(entry);
        if (!isPlaced(entry)) {
            job->places = true;
        } else if (entry.state.isEditing || !entry.viewBounds.intersects(view)) {
            continue;
        }
        painted.push_back(i);
        builds[i] = !isPlaced(entry) || entry.shapesTolerance != tolerance;
        buildCount += std::size_t(builds[i]);
    }
    if (buildCount > kItemsBuiltAtOnce)
        capLeftDetail(builds, tolerance);
    std::vector<std::size_t> stale;
    stale.reserve(buildCount);
    job->entries.reserve(painted.size());
    job->indices = std::move(painted);
    for (std::size_t k = 0; k < job->indices.size(); ++k) {
        if (builds[job->indices[k]])
            stale.push_back(k);
        job->entries.push_back(entries_[job->indices[k]]);
    }
    repaint_ = job;
    repaintThread_.start(
        [job, stale = std::move(stale), tolerance, presentation, bands = &repaintBandThreads_,
            geometry = &geometryThreads_, ready = onSharpPictureReady_] {
            // A job dropped while it waited for the worker does nothing.
            if (!job->cancelled.load())
                paintRepaint(*job, stale, tolerance, presentation, bands, geometry);
            job->done.store(true, std::memory_order_release);
            if (!job->cancelled.load() && ready)
                ready();
        });
}

void CanvasRenderer::paintRepaint(Repaint& job, const std::vector<std::size_t>& stale,
    double tolerance, bool presentation, QThreadPool* bands, QThreadPool* geometry)
{
    const auto painting = [&job, presentation](std::span<const Entry> entries) {
        return [&job, presentation, entries](QPainter& painter, const QRectF& viewRect) {
            paintEntries(
                painter, viewRect, entries, job.viewport, presentation, &job.cancelled);
        };
    };
    const QRegion whole(job.viewport.viewRect());
    const CanvasViewport* placing = job.places ? &job.viewport : nullptr;
    job.layer.fit(job.viewport);
    if (stale.size() <= kItemsBuiltAtOnce) {
        job.shapesBuilt = rebuildShapes(
            job.entries, stale, tolerance, *geometry, placing, presentation, &job.cancelled);
        if (!job.cancelled.load())
            job.layer.redraw(whole, painting(job.entries), bands);
        return;
    }
    // Many items zoomed into view, or a board opened: their geometry never all exists at once.
    // A board opened keeps what a still view keeps: it goes still once shown, and geometry
    // kept past that would be built for nothing, scattered over the heap it leaves behind.
    // What is dropped stays with the allocator for the next batch until the view is still:
    // handing it back now would hold every thread that frees meanwhile, the main one too.
    job.layer.redraw(whole, painting({}), bands);
    std::size_t kept = 0;
    std::size_t begin = 0;
    std::size_t atOnce = kItemsBuiltAtOnce;
    for (std::size_t first = 0; first < stale.size() && !job.cancelled.load();) {
        const std::size_t last = std::min(first + atOnce, stale.size());
        const std::vector<std::size_t> batch(
            stale.begin() + std::ptrdiff_t(first), stale.begin() + std::ptrdiff_t(last));
        const std::size_t end = last == stale.size() ? job.entries.size() : stale[last];
        job.shapesBuilt += rebuildShapes(
            job.entries, batch, tolerance, *geometry, placing, presentation, &job.cancelled);
        // Entries a cancelled job left unbuilt have no geometry to paint or measure.
        if (job.cancelled.load())
            break;
        job.layer.paintOver(
            whole, painting(std::span(job.entries).subspan(begin, end - begin)), bands);
        std::size_t built = 0;
        for (const std::size_t index : batch) {
            built += job.entries[index].shapes->memoryBytes;
            kept += job.entries[index].shapes->memoryBytes;
            if (!job.places || kept > mostStillDetailBytes)
                dropGeometry(job.entries[index]);
        }
        atOnce = itemsInBatch(batch.size(), built);
        first = last;
        begin = end;
    }
}

void CanvasRenderer::capLeftDetail(const std::vector<char>& rebuilt, double tolerance)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // The repaint discards a kept level it does not take as its own.
        if (rebuilt[i] && entry.otherShapes && entry.otherTolerance != tolerance)
            entry.otherShapes.reset();
        if (entry.otherShapes)
            kept += entry.otherShapes->memoryBytes;
        // The level a rebuilt entry leaves becomes a kept one once the picture is taken.
        if (!rebuilt[i] || !entry.shapes || entry.shapesTolerance == kDroppedTolerance
            || entry.state.isEditing)
            continue;
        kept += entry.shapes->memoryBytes;
        if (kept > mostKeptDetailBytes)
            kept -= dropGeometry(entry);
    }
}

std::size_t CanvasRenderer::itemsInBatch(std::size_t items, std::size_t bytes)
{
    const std::size_t perItem = std::max<std::size_t>(1, bytes / std::max<std::size_t>(1, items));
    return std::max(kItemsBuiltAtOnce, kBatchBytes / perItem);
}

void CanvasRenderer::dropRepaint()
{
    changedWhilePlacing_ = {};
    if (!repaint_)
        return;
    repaint_->cancelled.store(true);
    repaint_.reset();
}

bool CanvasRenderer::adoptRepaint()
{
    if (!repaint_ || !repaint_->done.load(std::memory_order_acquire))
        return false;
    const std::shared_ptr<Repaint> job = std::move(repaint_);
    const bool sameItems = job->generation == generation_;
    if (!(job->viewport == viewport_) || (!sameItems && !job->places)
        || job->presentation != stateInputs_.isPresentationModeEnabled) {
        changedWhilePlacing_ = {};
        return false;
    }
    const QRegion changedItems = adoptEntries(*job);
    capKeptDetail();
    capShownDetail();
    shapesBuilt_ += job->shapesBuilt;
    replacedLayersPixels_ = replacedLayersPixels_ + layer_.pixelsPainted() - job->layerPixelsBefore;
    spareLayer_ = std::move(layer_);
    layer_ = std::move(job->layer);
    // What was painted anew on the last picture while this one was painted is painted on it too.
    const QRegion mended = simplified(changedItems + std::exchange(changedWhilePlacing_, {}));
    if (!mended.isEmpty())
        redrawLayer(mended);
    return true;
}

QRegion CanvasRenderer::adoptEntries(const Repaint& job)
{
    const bool sameItems = job.generation == generation_;
    QRegion changed;
    for (std::size_t k = 0; k < job.indices.size(); ++k) {
        const Entry& painted = job.entries[k];
        std::size_t index = job.indices[k];
        if (!sameItems) {
            const auto found = indexById_.constFind(painted.annotation->id);
            index = found == indexById_.constEnd() ? entries_.size() : *found;
        }
        // The same value and flags: the entry paints as the worker painted it.
        if (index >= entries_.size() || entries_[index].annotation != painted.annotation
            || !(entries_[index].state == painted.state)) {
            // A region of many pieces is slow to grow: past a few it is the whole view.
            changed = changed.rectCount() > kMostRegionRects
                ? QRegion(viewport_.viewRect())
                : changed + viewRegionOf(painted.paintBounds);
            continue;
        }
        Entry& entry = entries_[index];
        entry.shapes = painted.shapes;
        entry.shapesTolerance = painted.shapesTolerance;
        entry.otherShapes = painted.otherShapes;
        entry.otherTolerance = painted.otherTolerance;
        entry.droppedBounds = painted.droppedBounds;
        if (job.places) {
            entry.showsOverlay = painted.showsOverlay;
            entry.paintBounds = painted.paintBounds;
            entry.viewBounds = painted.viewBounds;
        }
    }
    return changed;
}
