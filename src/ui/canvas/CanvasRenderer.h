#pragma once

#include "ui/canvas/AnnotationShapes.h"
#include "ui/canvas/AnnotationView.h"
#include "ui/canvas/CanvasBackground.h"
#include "ui/canvas/CanvasScene.h"
#include "ui/canvas/CommittedLayer.h"
#include "ui/canvas/GradientControlsLayer.h"
#include "ui/canvas/SelectionBox.h"
#include "ui/canvas/SnapGuideLayer.h"
#include "utils/DimensionLabels.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

// Paints the canvas of one view, layer by layer from back to front: the backdrop and board
// colours, the zoom background, every item of the board in paint order with its selection
// overlay, the item being drawn, the marquee, the gray selection box, the text being edited
// (above later items), the snap guides and the dimension labels. It decides nothing: every
// frame is a pure function of the CanvasScene it is given.
//
// Speed: each item's geometry is built once and kept until the item changes (or the zoom
// crosses a power of two, which changes how finely curves are drawn: the level left is kept
// too, within a memory cap, for a zoom back across the same step); the committed items live
// in a cached image that is redrawn only where items or their flags changed (all of it when
// the zoom changes; a pan by whole device pixels shifts it and paints only the strips that came
// into view), in strips on several threads when the area is large; what changes every
// frame (the stroke being drawn, the selection box, the guides, the labels) is painted over
// that image; items outside the view are skipped. While a zoom animation runs, the last image
// is scaled instead of painted anew (a pan it can shift is shown as a pan). A zoom step or a pan
// by a fraction of a device pixel, with nothing else changed, shows the last image moved and
// scaled at once and paints the sharp one on a worker thread; a later frame shows it, unless
// the view or the items changed meanwhile, in which case it is dropped. When asked, many items
// new at once (a board opened) are built, placed and painted there too: the frame that takes
// them in shows the picture without them, and the frame after the worker ends shows them all;
// what changed meanwhile is painted over that picture then.
//
// Use: update() with each new scene, then repaint (only) the region it returns with paint().
// The region's edges fall on whole device pixels; paint() replaces the pixels it covers rather
// than blending over what the window held, unless asked to paint over them. Main thread.
class CanvasRenderer {
public:
    // The most memory the geometry of the level of detail shown may take once the picture is
    // painted: the picture holds the items, and an item whose geometry was dropped builds it
    // again when a repaint reaches it (a board of 10,000 pen strokes would keep 40 MB or more).
    // The benchmarks' board of 10,000 items, half of them in view, shows just under 14 MB: a
    // full repaint of it builds nothing.
    static constexpr std::size_t mostShownDetailBytes = 14u << 20;
    // The most the geometry of levels not shown may take, kept for a zoom back over the items
    // in view of a board of a few thousand strokes.
    static constexpr std::size_t mostKeptDetailBytes = 6u << 20;
    // The most the geometry may take once the view has been still a while (see
    // dropStillGeometry): a still board shows its picture, and a repaint after it builds what it
    // lacks again (a board of 10,000 pen strokes would otherwise keep the caps above).
    static constexpr std::size_t mostStillDetailBytes = 2u << 20;

    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Takes in the scene and returns the part of the view (logical coordinates) whose picture
    // changed since the last update, empty when nothing did.
    QRegion update(const CanvasScene& scene);
    // How paint() treats what the device holds: replaced (a window of its own), or painted
    // over (a widget above its parents' pictures, which Qt has already painted there).
    enum class Compositing { replace, over };

    // Paints the region of the view as of the last update, with the painter in view
    // coordinates on a device of the viewport's pixel ratio.
    void paint(QPainter& painter, const QRegion& region,
        Compositing compositing = Compositing::replace) const;

    // The whole picture of a scene, at the viewport's size and pixel ratio, over transparency,
    // painted sharp at once.
    QImage render(const CanvasScene& scene);

    // Called on the worker thread when a sharp picture painted there is ready: the owner then
    // asks for a frame, whose update() shows it.
    void setOnSharpPictureReady(std::function<void()> ready)
    {
        onSharpPictureReady_ = std::move(ready);
    }
    // Whether the picture shown stands in for a sharp one being painted on the worker thread.
    bool isSharpPicturePending() const { return repaint_ != nullptr; }
    // Whether many items new at once are built, placed and painted on the worker thread (see
    // above). Off, update() paints them before it returns, as render() always does.
    void setPlacesManyInBackground(bool inBackground) { placesManyInBackground_ = inBackground; }

    // Drops geometry until it takes at most mostStillDetailBytes, items out of view first, and
    // every level of detail not shown, and the spare picture kept for the worker thread; then
    // hands what was freed back to the system. Called once the view has been still a while.
    // Does nothing while a sharp picture is being painted, whose geometry comes back with it.
    // Logs once the memory is handed back.
    void releaseStillMemory();

    // How many items' geometry has been built so far (for tests of the cache).
    std::uint64_t shapesBuilt() const { return shapesBuilt_; }
    // Roughly the memory the items' geometry takes now, both levels of detail.
    std::size_t geometryBytes() const;
    // The memory of the pictures of the committed items kept now: the one shown, and the
    // spare one the worker thread paints its next picture into.
    std::size_t pictureBytes() const { return layer_.imageBytes() + spareLayer_.imageBytes(); }
    // How many device pixels of the committed items' picture have been painted anew so far.
    std::uint64_t layerPixelsPainted() const
    {
        return replacedLayersPixels_ + layer_.pixelsPainted();
    }

private:
    // What placing an item takes of its geometry.
    struct ShapeBounds {
        ContentKind kind = ContentKind::nothing;
        bool takesResizeHandles = false;
        QRectF contentBounds;
        QRectF outlineBounds;
    };

    // What is kept of one item.
    // Shared and never changed once made, so that a worker thread may paint a copy of the list.
    struct Entry {
        std::shared_ptr<const Annotation> annotation; // the value last painted
        AnnotationViewState state;
        bool showsOverlay = false;
        std::shared_ptr<const AnnotationShapes> shapes;
        double shapesTolerance = 0;
        // The geometry of the level of detail shown before, so that a zoom back across the
        // same step builds nothing; dropped first when kept levels outgrow their cap.
        std::shared_ptr<const AnnotationShapes> otherShapes;
        double otherTolerance = 0;
        QRectF paintBounds; // canvas
        QRectF viewBounds; // view, grown for antialiasing
        // What the item is placed from once its geometry was dropped (a text keeps its laid-out
        // glyphs in bounds-only geometry instead): kept here, among the entries, so that the
        // pages of the dropped outlines hold nothing and go back to the system.
        ShapeBounds droppedBounds;
    };

    // The inputs of every item's flags.
    struct StateInputs {
        QSet<QUuid> selected;
        QSet<QUuid> highlighted;
        std::optional<QUuid> hovered;
        std::optional<QUuid> editing;
        bool hoverable = false;
        bool isMoving = false;
        bool isPresentationModeEnabled = false;
        bool operator==(const StateInputs&) const = default;
    };

    // The layers painted over the cached image, each from the scene alone.
    struct Overlay {
        std::optional<Annotation> current;
        std::optional<QRectF> marquee;
        std::optional<SelectionBox> selectionBox;
        std::optional<QUuid> editedText;
        std::optional<TextCaret> textCaret;
        // While an input method composes: the edited text as shown, and its geometry.
        std::optional<Annotation> composedText;
        std::shared_ptr<const AnnotationShapes> composedShapes;
        SnapGuideLayer guides;
        GradientControlsLayer gradientControls;
        std::vector<CanvasLabel> labels;
        bool operator==(const Overlay& other) const;
    };

    // A sharp picture of the committed items painted on the worker thread.
    struct Repaint {
        CanvasViewport viewport;
        std::uint64_t generation = 0; // of the items and their flags it was started for
        std::vector<Entry> entries; // those in view, their geometry brought to the detail
        std::vector<std::size_t> indices; // of the entries in the renderer's list
        // Whether it places entries that had never been placed (a board opened): its picture
        // is then taken even when the items changed meanwhile, and mended where they did.
        bool places = false;
        bool presentation = false;
        CommittedLayer layer; // the last picture replaced, when there is one: its memory is reused
        std::uint64_t layerPixelsBefore = 0; // what that layer had painted
        std::uint64_t shapesBuilt = 0;
        std::atomic<bool> cancelled { false };
        std::atomic<bool> done { false };
    };

    QRegion update(const CanvasScene& scene, bool mayPaintInBackground);

    // ---- Items (CanvasRenderer_Items.cpp) ----
    static StateInputs stateInputsOf(const CanvasScene& scene);
    static AnnotationViewState stateOf(const StateInputs& inputs, const QUuid& id);
    // For each item, whether it paints as its entry at the same index did.
    std::vector<char> comparedInParallel(std::span<const Annotation> items) const;
    // Brings the entries in step with the items; adds the canvas areas that changed. Many new
    // items are left unplaced when `mayLeaveUnplaced`, for the worker thread to place.
    // Returns whether a repaint under way that places entries can no longer be mended: new
    // entries were left unplaced, or unplaced ones moved in the paint order.
    bool syncItems(
        std::span<const Annotation> items, std::vector<QRectF>& changed, bool mayLeaveUnplaced);
    // Recomputes every item's flags; adds the areas of items whose picture changed with them.
    // Many unplaced items whose flags changed are left unplaced when `mayLeaveUnplaced`.
    void syncStates(std::vector<QRectF>& changed, bool mayLeaveUnplaced);
    // An entry of the item with its flags, without geometry yet; any thread.
    Entry makeEntry(const Annotation& annotation) const;
    // Makes the entries at these indices of the list, of these items, on several threads when
    // there are many.
    void makeEntries(std::vector<Entry>& entries, const std::vector<std::size_t>& at,
        const std::vector<const Annotation*>& items) const;
    // Builds the geometry of the entries at these indices at the current level of detail.
    void buildShapes(const std::vector<std::size_t>& indices);
    // Brings entries that have geometry of another detail to this one (see bringToDetail);
    // any thread. Many are done on the pool given. Entries never placed are placed in the
    // viewport given, when one is. Stops building once `cancelled` is set. Returns how many
    // were built.
    static std::size_t rebuildShapes(std::span<Entry> entries,
        const std::vector<std::size_t>& indices, double tolerance, QThreadPool& pool,
        const CanvasViewport* placing = nullptr, bool presentation = false,
        const std::atomic<bool>* cancelled = nullptr);
    // Builds and places new entries, and adds the areas they paint; many are left unplaced
    // when `mayLeaveUnplaced`. Returns whether they were.
    bool placeFresh(
        const std::vector<std::size_t>& fresh, std::vector<QRectF>& changed, bool mayLeaveUnplaced);
    // Whether the entry has been placed: it has geometry, or at least its bounds, from then on.
    static bool isPlaced(const Entry& entry)
    {
        return entry.shapes != nullptr || entry.shapesTolerance == kDroppedTolerance;
    }
    bool hasUnplaced() const;
    // Places the entries left unplaced, here and now, and adds the areas they paint.
    void placeUnplaced(std::vector<QRectF>& changed);
    // Recomputes an entry's overlay flag and its paint and view bounds.
    void place(Entry& entry);
    // The same from the geometry the entry has, in this viewport; any thread.
    static void placeIn(Entry& entry, const CanvasViewport& viewport, bool presentation);
    // Recomputes an entry's view bounds alone, which is all a pan changes.
    void placeInView(Entry& entry) const;
    // Places every entry in the current view, unless they already are.
    void placeAll();
    // The entry's geometry at the current level of detail, built when missing or stale.
    const AnnotationShapes& shapesOf(Entry& entry);
    // Gives the entry geometry at this detail: the level it kept when it is that one, else
    // built anew (a text keeps its laid-out glyphs; a long one laid out anew gets those in
    // `textArea`, see textAreaSeen); the level it had is kept. Returns whether geometry was
    // built. Any thread, for an entry with geometry or not a text.
    static bool bringToDetail(
        Entry& entry, double tolerance, const std::optional<QRectF>& textArea = std::nullopt);
    // The canvas area a long text is laid out for: the view grown by a quarter of its size each
    // way, so that a pan of less than that lays nothing out again.
    QRectF textAreaSeen() const;
    // Lays out again, where they are seen now, the long texts whose glyphs do not cover the part
    // of the view they take (a pan or a zoom out showed more of them); adds the areas they
    // paint. Returns whether there was any. Main thread.
    bool layOutTextsSeen(std::vector<QRectF>& changed);
    // Drops kept levels of detail until they take at most mostKeptDetailBytes.
    void capKeptDetail();
    // Drops the geometry of the level shown, items out of view first, until it takes at most
    // `most` bytes; those items keep their bounds. Items from index `keptFrom` on keep
    // theirs. Called once the picture is painted.
    void capShownDetail(std::size_t keptFrom = SIZE_MAX, std::size_t most = mostShownDetailBytes);
    // Before a repaint that builds the geometry of many items: drops the geometry of the level
    // they leave, beyond what kept levels may take, and kept levels the repaint will not take,
    // which would all go once its picture is taken. Dropped now, they are not held beside the
    // batches it builds. `rebuilt` says, for each entry, whether the repaint builds its
    // geometry.
    void capLeftDetail(const std::vector<char>& rebuilt, double tolerance);
    // Leaves the entry its bounds alone, at a level of detail no repaint takes as its own.
    static std::size_t dropGeometry(Entry& entry);
    // Geometry of nothing but the bounds the entry's dropped geometry left: what places it.
    static AnnotationShapes boundsOf(const Entry& entry);
    static constexpr double kDroppedTolerance = -1;
    // Items whose geometry a repaint builds at once; more are built and painted in batches.
    static constexpr std::size_t kItemsBuiltAtOnce = 256;
    // The geometry a batch of the worker's is sized to build before it is painted and dropped:
    // each batch waits for the slowest of the threads that build and paint it, so fewer, larger
    // batches paint sooner. The next batch is sized from what the last one's items took.
    static constexpr std::size_t kBatchBytes = 3u << 20;
    // How many items the next batch builds, after one of `items` took `bytes`.
    static std::size_t itemsInBatch(std::size_t items, std::size_t bytes);
    // Clears the region of the picture and paints the items there again, building the geometry
    // they lack; when there is much to build, a batch at a time, each dropped once painted.
    void redrawLayer(const QRegion& region);
    // Hands all the memory freed so far back to the system, on another thread; then calls
    // `done` there, when given.
    static void handBackFreedMemory(std::function<void()> done);
    // The entries that painting the region needs geometry built for.
    std::vector<std::size_t> staleIn(const QRegion& region) const;
    // Paints the prepared entries that fall in the view rectangle; safe to call from several
    // threads at once for separate parts of the picture. Stops early once cancelled.
    static void paintEntries(QPainter& painter, const QRectF& viewRect,
        std::span<const Entry> entries, const CanvasViewport& viewport, bool presentation,
        const std::atomic<bool>* cancelled = nullptr);
    // The finest detail pen strokes are drawn with at the current zoom, in canvas units.
    double detailTolerance() const;

    // ---- Sharp picture on the worker thread (CanvasRenderer_Repaint.cpp) ----
    // Starts painting the sharp picture of the current view, unless that is already under way;
    // the entries never placed are placed there too.
    void startRepaint();
    // Paints the job's picture on the worker, building the geometry of the stale entries; when
    // there is much to build, a batch at a time, each dropped once painted.
    static void paintRepaint(Repaint& job, const std::vector<std::size_t>& stale, double tolerance,
        bool presentation, QThreadPool* bands, QThreadPool* geometry);
    // Stops and forgets the repaint under way, if any.
    void dropRepaint();
    // Takes the finished repaint's picture and geometry when they are still those of the current
    // view and items, or, for a repaint that placed entries, of the current view: the entries
    // unchanged take their geometry and places, and the picture is mended where items changed
    // meanwhile. Drops it otherwise. Returns whether it was taken.
    bool adoptRepaint();
    // Takes the geometry and places of the entries the repaint painted that are still as it
    // painted them; returns the view area of those that are not.
    QRegion adoptEntries(const Repaint& job);

    // ---- Overlay (CanvasRenderer_Overlay.cpp) ----
    Overlay overlayOf(const CanvasScene& scene) const;
    // The view area the current overlay paints.
    QRegion overlayRegion() const;
    // The edited text with the text an input method composes (the overlay has one).
    AnnotationView composedTextView(const Entry& editedText) const;
    // When the only change is a pen stroke being drawn that grew at its end: the area of its
    // changed end.
    std::optional<QRegion> strokeGrowthRegion(const Overlay& before, const Overlay& after) const;
    void paintOverlay(QPainter& painter) const;
    AnnotationView currentView() const;

    QRegion viewRegionOf(const QRectF& canvasRect) const;
    // Rectangles a changed area is kept as before it becomes its bounding box: a region of many
    // small pieces costs more to clip to than it saves.
    static constexpr int kMostRegionRects = 32;
    static QRegion simplified(const QRegion& region);

    CanvasViewport viewport_;
    std::optional<CanvasViewport> placedViewport_; // that the entries' view bounds are of
    bool hasFrame_ = false;
    bool isScaledFrame_ = false; // a zoom animation shows the last picture scaled
    std::uint64_t revision_ = 0;

    std::vector<Entry> entries_;
    QHash<QUuid, std::size_t> indexById_;
    StateInputs stateInputs_;

    CommittedLayer layer_;
    Overlay overlay_;
    AnnotationShapes currentShapes_;
    CanvasBackground background_;
    CanvasAppearance appearance_;
    std::uint64_t shapesBuilt_ = 0;
    std::uint64_t replacedLayersPixels_ = 0;
    // Raised whenever the items or their flags may have changed.
    std::uint64_t generation_ = 0;

    std::function<void()> onSharpPictureReady_;
    bool placesManyInBackground_ = false;
    std::shared_ptr<Repaint> repaint_;
    // What was painted anew on the picture shown while a repaint that places entries ran: the
    // same must be painted over its picture.
    QRegion changedWhilePlacing_;
    // The picture the worker's last one replaced, for the next to paint into: a new picture of
    // the view's size costs more in first touches of its memory than painting it. Dropped once
    // the view is still, when no next picture is in sight.
    CommittedLayer spareLayer_;
    // Where items' geometry is built, on this thread's behalf and the worker's alike: the
    // allocator keeps what a thread frees for that thread's own allocations, and the two build
    // and drop geometry in turns, so that each reuses what the other freed rather than growing
    // the heap by as much again. Not Qt's shared pool, which stays free for this thread's own
    // large fills and scaled pictures, which the raster engine splits across it and waits for.
    QThreadPool geometryThreads_;
    // One worker: a newer repaint waits for a dropped one to notice it was dropped. Destroyed
    // first, waiting for the worker to end.
    QThreadPool repaintThread_;
    // The worker's strips: Qt's shared pool stays free for this thread's own large fills and
    // scaled pictures, which the raster engine splits across it and waits for.
    QThreadPool repaintBandThreads_;
};
