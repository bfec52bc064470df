/*
 * Keeps the ordered list of a board's items, a lookup from id to index, and the helper objects
 * that work on this store. Direct writes to the list end in annotationsWritten, which counts the
 * write and then notifies listeners, or leaves that to the outermost AnnotationsBatch. Writes that
 * shift positions only mark the index stale; rebuildIndex fills it anew from the list.
 */
#include "store/AnnotationManager.h"

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/AnnotationPicker.h"
#include "store/ClipboardOperations.h"
#include "store/InteractionState.h"
#include "store/ItemDrawing.h"
#include "store/ItemDuplication.h"
#include "store/ItemRemoval.h"
#include "store/PendingPictures.h"
#include "store/SelectionGeometry.h"
#include "store/SelectionValueSetters.h"
#include "store/StoreSelectionGeometryBoard.h"
#include "store/TextItemCreation.h"
#include "utils/QtTextMeasurer.h"

#include <QWindow>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcAnnotationManager, "app.lumivo.AnnotationManager")

const ColorStyle& Constants::defaultStyle()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and does not depend on the order in which globals are initialised.
    static const ColorStyle yellow(Color { 1.0, 204 / 255.0, 0.0, 1.0 });
    return yellow;
}

// The undo manager is required. A null clock falls back to the system clock and a null text
// measurer to the Qt one, while the zoom peer may stay null and is checked at each use.
AnnotationManager::AnnotationManager(
    AnnotationManagerPeers peers, std::optional<QUuid> initialBoardId, QObject* parent)
    : QObject(parent)
    , interaction_(std::make_unique<InteractionState>(*this))
    , undoManager_(&peers.undoManager)
    , clock_(peers.clock ? peers.clock : &Clock::system())
    , textMeasurer_(peers.textMeasurer ? std::move(peers.textMeasurer)
                                       : std::make_shared<const QtTextMeasurer>())
    , zoom_(peers.zoom)
    , boardSelection_(peers.boardSelection)
    , explorerNavigation_(peers.explorerNavigation)
    , commandPalette_(peers.commandPalette)
    , currentBoardId_(initialBoardId)
    , currentStyle_(Constants::defaultStyle())
    , backgroundColor_(Color { 0, 0, 0, 0.5 })
{
    // Built before the other helpers, because annotationsWritten calls it without a null check.
    selectionGeometry_
        = std::make_unique<SelectionGeometry>(std::make_unique<StoreSelectionGeometryBoard>(*this));
    itemDrawing_ = std::make_unique<ItemDrawing>(*this);
    itemDuplication_ = std::make_unique<ItemDuplication>(*this);
    valueSetters_ = std::make_unique<SelectionValueSetters>(*this);
    textItemCreation_ = std::make_unique<TextItemCreation>(*this);
    clipboardOperations_ = std::make_unique<ClipboardOperations>(*this);
    pendingPictures_ = std::make_unique<PendingPictures>(*this);
    qCDebug(lcAnnotationManager) << "AnnotationManager initialized";
    // The history is kept whole for the life of the program.
    undoManager_->setLevelsOfUndo(std::numeric_limits<qint64>::max());
    picker_ = std::make_unique<AnnotationPicker>(*this);
}

AnnotationManager::~AnnotationManager()
{
    qCDebug(lcAnnotationManager) << "AnnotationManager being deallocated";
    // The saver captures from this store: let it write what is pending while the store is whole.
    if (saveSink_)
        saveSink_->flush();
    // The undo manager drops the steps of a target once it is destroyed.
}

// Any one of the three is enough: an item held as current, a text item being edited, or originals
// still kept by the interaction state.
bool AnnotationManager::isGestureUnderway() const
{
    return currentAnnotation_ || currentlyEditingTextAnnotation_
        || !interaction_->originalAnnotations().empty();
}

// Without a zoom peer the scale is 1 and the offset zero, here and in the settled variants, so
// coordinates pass through unchanged.
double AnnotationManager::zoomScale() const
{
    return zoom_ ? zoom_->zoomScale() : 1.0;
}

QSizeF AnnotationManager::zoomOffset() const
{
    return zoom_ ? zoom_->zoomOffset() : QSizeF(0, 0);
}

double AnnotationManager::settledZoomScale() const
{
    return zoom_ ? zoom_->settledZoomScale() : 1.0;
}

QSizeF AnnotationManager::settledZoomOffset() const
{
    return zoom_ ? zoom_->settledZoomOffset() : QSizeF(0, 0);
}

// Empty while there is no overlay window, so callers need an answer for a missing size.
std::optional<QSizeF> AnnotationManager::overlayWindowSize() const
{
    if (const QWindow* window = overlayWindow_.data())
        return QSizeF(window->geometry().size());
    return std::nullopt;
}

void AnnotationManager::setScreenCapture(ScreenCapture* capture, QWindow* overlay)
{
    screenCapture_ = capture;
    overlayWindow_ = overlay;
}

QWindow* AnnotationManager::overlayWindow() const
{
    return overlayWindow_.data();
}

void AnnotationManager::setClipboard(Clipboard* clipboard)
{
    clipboard_ = clipboard;
}

// Makes a clipboard on first use when none was set and owns it as a child. One given through
// setClipboard is only pointed to, without being reparented.
Clipboard& AnnotationManager::clipboard()
{
    if (!clipboard_)
        clipboard_ = new Clipboard(this);
    return *clipboard_;
}

// ---- Items ----

void AnnotationManager::setAnnotations(std::vector<Annotation> annotations)
{
    annotations_ = std::move(annotations);
    indexIsStale_ = true;
    annotationsWritten();
}

// Runs `edit` on each item whose id is found and returns how many there were: three ids, one of
// them unknown, give 2. From 256 items on, `edit` runs on several threads at once, so it must
// touch nothing but its own item. It must not change the id either, as the index is not marked
// stale.
qsizetype AnnotationManager::updateAnnotationsConcurrently(
    const QSet<QUuid>& ids, const std::function<void(Annotation&)>& edit)
{
    // All ids are resolved before the first edit, so the workers need no lookup. The set holds
    // each id once, so no two workers get the same item, and the pointers hold because the list
    // does not change size meanwhile.
    std::vector<Annotation*> targets;
    targets.reserve(size_t(ids.size()));
    for (const QUuid& id : ids) {
        if (const std::optional<qsizetype> index = indexOfAnnotation(id))
            targets.push_back(&annotations_[size_t(*index)]);
    }
    if (targets.empty())
        return 0;
    // Below this many items a thread costs more than it saves.
    constexpr size_t concurrentFrom = 256;
    if (targets.size() < concurrentFrom) {
        for (Annotation* target : targets)
            edit(*target);
    } else {
        // Returns only when every edit is done, so the notification below goes out once, from the
        // calling thread.
        QtConcurrent::blockingMap(targets, [&edit](Annotation* target) { edit(*target); });
    }
    annotationsWritten();
    return qsizetype(targets.size());
}

void AnnotationManager::appendAnnotation(Annotation annotation)
{
    // An id already present keeps pointing at its first item, as lookups promise.
    if (!indexIsStale_ && !indexById_.contains(annotation.id))
        indexById_.insert(annotation.id, qsizetype(annotations_.size()));
    // Must follow the index entry above, which takes the size before the push as the new position:
    // with 4 items it records 4, the slot filled here.
    annotations_.push_back(std::move(annotation));
    annotationsWritten();
}

void AnnotationManager::insertAnnotation(qsizetype index, Annotation annotation)
{
    // Out-of-range positions move to the nearest end: in a list of 3, -1 becomes 0 and 99 becomes
    // 3.
    const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(annotations_.size()));
    annotations_.insert(annotations_.begin() + at, std::move(annotation));
    indexIsStale_ = true;
    annotationsWritten();
}

std::optional<AnnotationManager::IndexedAnnotation> AnnotationManager::takeAnnotation(
    const QUuid& id)
{
    const std::optional<qsizetype> index = indexOfAnnotation(id);
    if (!index)
        return std::nullopt;
    // The old index travels with the item, so a caller can put it back with insertAnnotation.
    IndexedAnnotation taken { std::move(annotations_[size_t(*index)]), *index };
    annotations_.erase(annotations_.begin() + *index);
    indexIsStale_ = true;
    annotationsWritten();
    return taken;
}

void AnnotationManager::removeAnnotation(qsizetype index)
{
    // Unlike addAnnotation, which clamps, a bad index is refused here: the nearest item would be
    // the wrong one to remove.
    if (index < 0 || index >= qsizetype(annotations_.size())) {
        qCWarning(lcAnnotationManager).noquote().nospace()
            << "Attempted to remove annotation at invalid index " << index;
        return;
    }
    qCDebug(lcAnnotationManager).noquote().nospace() << "Removing annotation at index " << index;
    mutateAnnotations([index](std::vector<Annotation>& annotations) {
        annotations.erase(annotations.begin() + index);
    });
}

void AnnotationManager::addAnnotation(const Annotation& annotation, qsizetype index)
{
    // Clamped here as well as in insertAnnotation, so the log names the position really used.
    const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(annotations_.size()));
    qCDebug(lcAnnotationManager).noquote().nospace() << "Adding annotation at index " << at;
    insertAnnotation(at, annotation);
}

qsizetype AnnotationManager::removeAnnotations(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return 0;
    // Removes every item with a listed id, so when items share an id the count can exceed the
    // number of ids.
    const auto removed = std::erase_if(
        annotations_, [&ids](const Annotation& annotation) { return ids.contains(annotation.id); });
    // Nothing matched, so the index is still right and no change is announced.
    if (removed == 0)
        return 0;
    indexIsStale_ = true;
    annotationsWritten();
    return qsizetype(removed);
}

void AnnotationManager::deleteSelectedAnnotations()
{
    ItemRemoval(*this).deleteSelectedAnnotations();
}

AnnotationManager::AnnotationsBatch::AnnotationsBatch(AnnotationManager& manager)
    : manager_(manager)
{
    ++manager_.batchDepth_;
}

AnnotationManager::AnnotationsBatch::~AnnotationsBatch()
{
    // Only the outermost batch publishes, and only if something was written: with two nested ones,
    // the inner leaves the depth at 1 and returns.
    if (--manager_.batchDepth_ > 0 || !manager_.batchWroteAnnotations_)
        return;
    // Reset before publishing, so a batch opened by a listener of the signal starts with a clear
    // flag.
    manager_.batchWroteAnnotations_ = false;
    // Publishing the batch's writes is no write of its own: a run of previews made inside a
    // caller's batch goes on.
    --manager_.annotationWrites_;
    // Adds one to both counters, which the decrement above evens out for annotationWrites_ only.
    // Three writes in a batch raise annotationWrites_ by 3 and revision_ by 4.
    manager_.annotationsWritten();
}

void AnnotationManager::annotationsWritten()
{
    ++annotationWrites_;
    ++revision_;
    // Told of each write at once, inside a batch too, whereas the signal and the steps after it
    // wait for the batch to end.
    selectionGeometry_->itemsWritten();
    if (batchDepth_ > 0) {
        batchWroteAnnotations_ = true;
        return;
    }
    emit changes_.annotationsChanged();
    updateSelectedAnnotationsBounds();
    setAppStateNeedsUpdate(true);
    // Items written back without a picture read meanwhile get it.
    if (pendingPictures_)
        pendingPictures_->itemsWritten();
}

bool AnnotationManager::renameAnnotation(const QUuid& id, const QString& name)
{
    return updateAnnotation(id, [&name](Annotation& annotation) { annotation.name = name; });
}

// Const because the index is a cache of the list: lookups may need it rebuilt without any item
// changing.
void AnnotationManager::rebuildIndex() const
{
    indexById_.clear();
    indexById_.reserve(qsizetype(annotations_.size()));
    // Walks backwards because insert replaces an earlier entry: with one id at positions 1 and 4,
    // 4 goes in first and 1 overwrites it.
    for (qsizetype i = qsizetype(annotations_.size()) - 1; i >= 0; --i)
        indexById_.insert(annotations_[size_t(i)].id, i); // the first item with an id wins
    indexIsStale_ = false;
}
