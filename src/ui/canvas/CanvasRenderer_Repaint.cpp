#include "ui/canvas/CanvasRenderer.h"

#include <QPainter>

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
    // The worker paints its own copy of the list: the geometry it shares is never changed.
    const QRectF view = viewport_.viewRect();
    const double tolerance = detailTolerance();
    std::vector<std::size_t> stale;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.state.isEditing || !entry.shapes || !entry.viewBounds.intersects(view))
            continue;
        if (entry.shapesTolerance != tolerance)
            stale.push_back(job->entries.size());
        job->entries.push_back(entry);
        job->indices.push_back(i);
    }
    const bool presentation = stateInputs_.isPresentationModeEnabled;
    repaint_ = job;
    repaintThread_.start([job, stale = std::move(stale), tolerance, presentation,
                             bands = &repaintBandThreads_, ready = onSharpPictureReady_] {
        // A job dropped while it waited for the worker does nothing.
        if (!job->cancelled.load())
            paintRepaint(*job, stale, tolerance, presentation, bands);
        job->done.store(true, std::memory_order_release);
        if (!job->cancelled.load() && ready)
            ready();
    });
}

void CanvasRenderer::paintRepaint(Repaint& job, const std::vector<std::size_t>& stale,
    double tolerance, bool presentation, QThreadPool* bands)
{
    const auto painting = [&job, presentation](std::span<const Entry> entries) {
        return [&job, presentation, entries](QPainter& painter, const QRectF& viewRect) {
            paintEntries(
                painter, viewRect, entries, job.viewport, presentation, &job.cancelled);
        };
    };
    const QRegion whole(job.viewport.viewRect());
    job.layer.fit(job.viewport);
    if (stale.size() <= kItemsBuiltAtOnce) {
        job.shapesBuilt = rebuildShapes(job.entries, stale, tolerance, bands);
        if (!job.cancelled.load())
            job.layer.redraw(whole, painting(job.entries), bands);
        return;
    }
    // Many items zoomed into view: their geometry never all exists at once.
    job.layer.redraw(whole, painting({}), bands);
    std::size_t dropped = 0;
    std::size_t begin = 0;
    for (std::size_t first = 0; first < stale.size() && !job.cancelled.load();
        first += kItemsBuiltAtOnce) {
        const std::size_t last = std::min(first + kItemsBuiltAtOnce, stale.size());
        const std::vector<std::size_t> batch(
            stale.begin() + std::ptrdiff_t(first), stale.begin() + std::ptrdiff_t(last));
        const std::size_t end = last == stale.size() ? job.entries.size() : stale[last];
        job.shapesBuilt += rebuildShapes(job.entries, batch, tolerance, bands);
        job.layer.paintOver(
            whole, painting(std::span(job.entries).subspan(begin, end - begin)), bands);
        for (const std::size_t index : batch)
            dropped += dropGeometry(job.entries[index]);
        begin = end;
    }
    releaseFreedMemory(dropped);
}

void CanvasRenderer::dropRepaint()
{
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
    if (job->generation != generation_ || !(job->viewport == viewport_))
        return false;
    for (std::size_t k = 0; k < job->indices.size(); ++k) {
        Entry& entry = entries_[job->indices[k]];
        const Entry& painted = job->entries[k];
        entry.shapes = painted.shapes;
        entry.shapesTolerance = painted.shapesTolerance;
        entry.otherShapes = painted.otherShapes;
        entry.otherTolerance = painted.otherTolerance;
    }
    capKeptDetail();
    releaseFreedMemory(capShownDetail());
    shapesBuilt_ += job->shapesBuilt;
    replacedLayersPixels_ = replacedLayersPixels_ + layer_.pixelsPainted() - job->layerPixelsBefore;
    spareLayer_ = std::move(layer_);
    layer_ = std::move(job->layer);
    return true;
}
