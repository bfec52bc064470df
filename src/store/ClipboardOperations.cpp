/*
 * Puts the selected items on the system clipboard as a picture and pastes items, pictures or text
 * onto the board. A copy stores the items in the store at once, while the picture is read or
 * rendered on the thread pool and written to the clipboard later on the main thread. Two counters
 * link these halves: lastCopyNumber_ rises with each copy, and writtenCopyNumber_ catches up when
 * that copy is settled. A paste compares them, and the clipboard's change count, to choose between
 * the stored items and the clipboard's content. Internal items, clipboard pictures and text join
 * the board through addPastedItems, which also registers the undo step.
 */
#include "store/ClipboardOperations.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "appstate/PreparedPicture.h"
#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "platform/Clipboard.h"
#include "platform/FileReading.h"
#include "platform/SerialQueue.h"
#include "platform/UtcDateTime.h"
#include "platform/UuidText.h"
#include "store/AddedItemsStep.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ExportRenderer.h"
#include "store/InteractionState.h"
#include "store/PendingPictures.h"
#include "store/SelectionPictures.h"
#include "store/SnipCreation.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/DroppedImageReader.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMimeData>
#include <QTime>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// A picture item that goes to the clipboard as its stored picture: nothing drawn around or over
// it, fully opaque, and holding its picture.
bool isPlainPicture(const Annotation& annotation)
{
    // The pictures pastedPictureItem makes have thickness 0, radius 0 and opacity 1, so copying
    // one again takes this short way. A border, a rounded corner or a lower opacity needs the
    // renderer, because the stored file shows none of them.
    return traitsOf(annotation.type).holdsPicture && annotation.thickness == 0
        && annotation.cornerRadius == 0 && annotation.fillStyle.leadingOpacity() == 1
        && !annotation.topLeftRadius && !annotation.topRightRadius && !annotation.bottomLeftRadius
        && !annotation.bottomRightRadius && annotation.backgroundImage;
}

// The stored form of a picture item's picture: its file as the board keeps it when that holds
// exactly the picture the id names, else the picture converted. Empty when neither can be had.
// The file is read on the queue its writes go through (when given), after a write still queued.
QByteArray storedPng(
    const QImage& picture, const QString& storedFile, const QString& id, SerialQueue* files)
{
    // The id is compared with a hash of the file's bytes below. An id of any other length skips
    // the read and goes straight to conversion.
    if (!storedFile.isEmpty() && id.size() == 64) {
        std::optional<Expected<QByteArray>> bytes;
        // The lambda captures by reference and may run on the queue, so bytes may be looked at
        // only after sync has returned.
        const auto read
            = [&] { bytes.emplace(readWholeFile(storedFile, DroppedImageReader::maximumBytes)); };
        if (files)
            files->sync(read);
        else
            read();
        // The read must have run, succeeded and given bytes that hash to the id. A missing,
        // oversized or altered file falls through to the conversion, so the copy still gets the
        // picture held in memory.
        if (bytes && *bytes && ImageHasher::hash(**bytes) == id)
            return **bytes;
    }
    // A failed conversion is not reported here. The empty result tells writePictureToClipboard to
    // offer the picture itself instead of PNG bytes.
    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(picture);
    return png ? *png : QByteArray();
}

} // namespace

ClipboardOperations::ClipboardOperations(AnnotationManager& store)
    : store_(store)
    , lastCopyTime_(utcDateTime(QDate(1, 1, 1), QTime(0, 0)))
{
}

double ClipboardOperations::copyScale(const QRectF& selectionBounds)
{
    // Both tests are strict, so a box exactly on a limit gets the larger scale: 1000 by 800 is
    // 800,000 and gives 1.4, while 2000 by 1000 is 2,000,000 and gives 1.2.
    const double area = selectionBounds.width() * selectionBounds.height();
    if (area > 2'000'000)
        return 1.0;
    if (area > 800'000)
        return 1.2;
    return 1.4;
}

// Main thread part of a copy. Each path raises the copy number first and replaces the internal
// copy before it returns, so a paste that follows at once already finds the new items.
void ClipboardOperations::copySelectedAnnotations()
{
    qCDebug(lcAnnotationManager) << "📋 Starting copy of selected annotations...";
    std::vector<Annotation> selected = store_.selectedAnnotationsInPaintOrder();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "📝 Found " << selected.size() << " selected annotations to copy";
    // A copy still being made when a later one starts never reaches the clipboard.
    const quint64 copy = ++lastCopyNumber_;

    if (selected.size() == 1 && isPlainPicture(selected.front())) {
        qCDebug(lcAnnotationManager)
            << "🖼️ Copying single snip annotation image to system clipboard";
        const Annotation& item = selected.front();
        // The id becomes part of a file name, so it is checked before it is used in a path.
        // Without an open board, an id or a valid id the path stays empty, and storedPng converts
        // the picture instead.
        const std::optional<QUuid> boardId = store_.currentBoardId();
        const QString storedFile = boardId && item.backgroundImageId
                && ImageHandler::isValidImageId(*item.backgroundImageId)
            ? boardImagesFolderPath(*boardId) + QLatin1Char('/') + *item.backgroundImageId
                + QStringLiteral(".png")
            : QString();
        // item refers into selected, which is moved away two lines below, so what the worker needs
        // is taken out first. The shared pointer keeps the image alive on the pool even if the
        // item is deleted meanwhile.
        const Picture picture = item.backgroundImage;
        const QString id = item.backgroundImageId.value_or(QString());
        store_.setCopiedAnnotations(std::move(selected));
        // The picture's stored form is read, or made, on the pool: converting a large picture
        // takes seconds.
        whenCopyIsMade(copy,
            QtConcurrent::run([picture, storedFile, id, files = store_.imageFileQueue()] {
                return RenderedCopy { *picture, storedPng(*picture, storedFile, id, files) };
            }),
            [] {
                qCDebug(lcAnnotationManager)
                    << "✅ Successfully copied single snip annotation image to system clipboard";
            });
        return;
    }
    if (selected.empty()) {
        // There is nothing to wait for, so this copy counts as settled at once. An earlier copy
        // still on the pool is dropped all the same, because its number is no longer the last.
        writtenCopyNumber_ = copy;
        qCDebug(lcAnnotationManager) << "📋 No selection to copy";
        store_.setCopiedAnnotations({});
        lastClipboardChangeCount_ = store_.clipboard().changeCount();
        return;
    }

    // Taken before the vector is moved, since the closing log line still needs it.
    const size_t count = selected.size();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "📋 Copying " << count << " annotations as PNG export...";
    store_.setCopiedAnnotations(std::move(selected));
    // The picture shows the selection as it is now: a cut removes the items right after.
    ExportSnapshot snapshot = SelectionPictures(store_).exportSnapshot();
    const double scale = copyScale(snapshot.selectionBounds);
    const ExportOptions options { 0, ExportBackground::clear, scale };
    // This refers into snapshot and may be used only until snapshot moves into the lambda below.
    const QRectF& box = snapshot.selectionBounds;
    // Comparing doubles with == works here because copyScale returns these very literals and no
    // arithmetic touches them in between.
    const char* size = scale == 1.0 ? "1x scale for large"
        : scale == 1.2              ? "1.2x scale for medium"
                                    : "1.4x scale for small";
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "🔧 Using " << size << " content ("
        << QString::number(box.width() * box.height() / 1e6, 'f', 1) << "MP)";
    // The worker owns its snapshot and options and does not touch the store, which belongs to the
    // main thread.
    whenCopyIsMade(copy, QtConcurrent::run([snapshot = std::move(snapshot), options] {
        RenderedCopy rendered;
        rendered.picture = ExportRenderer::render(snapshot, options);
        if (!rendered.picture) {
            qCCritical(lcAnnotationManager) << "❌ Failed to export selection to PNG for clipboard";
            return rendered;
        }
        // When only the PNG step fails, the rendered picture is still handed back and goes to the
        // clipboard as an image.
        if (const Expected<QByteArray> png
            = ImageHandler::convertToPreferredFormat(*rendered.picture))
            rendered.png = *png;
        return rendered;
    }),
        [this] {
            // The count is read when this runs, after writePictureToClipboard has updated it, and
            // not when the copy starts.
            qCDebug(lcAnnotationManager).noquote().nospace()
                << "✅ Successfully placed PNG export on clipboard (changeCount: "
                << lastClipboardChangeCount_ << ")";
        });
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "✅ Started async export of " << count << " annotations to clipboard as PNG";
}

// Joins the pool's result to the main thread. The store is the watcher's parent and the
// connection's context, so the handler runs on the store's thread and is disconnected when the
// store is destroyed.
void ClipboardOperations::whenCopyIsMade(
    quint64 copy, QFuture<RenderedCopy> making, std::function<void()> written)
{
    auto* watcher = new QFutureWatcher<RenderedCopy>(&store_);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &store_,
        [this, watcher, copy, written = std::move(written)] {
            const RenderedCopy rendered = watcher->result();
            watcher->deleteLater();
            // If copy 1 is still converting when copy 2 starts, lastCopyNumber_ is 2 and the
            // result of copy 1 is dropped, whichever of them finishes first.
            if (copy != lastCopyNumber_) {
                qCDebug(lcAnnotationManager) << "📋 A later copy took the place of this one";
                return;
            }
            // Set before the failure test, so a copy that failed is no longer under way. Otherwise
            // pasteAnnotations would go on preferring the internal copy whatever another program
            // puts on the clipboard.
            writtenCopyNumber_ = copy;
            if (!rendered.picture) {
                qCWarning(lcAnnotationManager)
                    << "⚠️ Clipboard export failed - PNG generation returned nil";
                return;
            }
            writePictureToClipboard(*rendered.picture, rendered.png);
            written();
        });
    // The future is set after connecting, so a result that is already there still reaches the
    // handler.
    watcher->setFuture(making);
}

void ClipboardOperations::writePictureToClipboard(const QImage& picture, const QByteArray& png)
{
    auto* data = new QMimeData;
    // The PNG alone where there is one: a picture offered in memory would be converted on the
    // main thread for every program that asks for another type.
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    else
        data->setImageData(picture);
    // pasteAnnotations passes this count to holdsOwnWrite to tell our own content from another
    // program's, so it has to be renewed with each write.
    lastClipboardChangeCount_ = store_.clipboard().write(data);
}

// Decides between the internal copy, which keeps items editable, and the clipboard's content. Both
// are placed at the last cursor position.
void ClipboardOperations::pasteAnnotations()
{
    Clipboard& board = store_.clipboard();
    const std::vector<Annotation>& copied = store_.copiedAnnotations();
    const int count = board.changeCount();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "📋 Clipboard state: changeCount=" << count << ", lastCount=" << lastClipboardChangeCount_
        << ", changed=" << (count != lastClipboardChangeCount_ ? "true" : "false");
    // A copy whose picture is still being made is the latest the user asked for.
    const bool copyUnderWay = lastCopyNumber_ != writtenCopyNumber_;
    // With copy 3 started and only copy 2 settled, the numbers differ and the internal items are
    // pasted without looking at the clipboard. Once they agree, the internal copy counts only
    // while the clipboard still holds our last write.
    if (!copied.empty() && (copyUnderWay || board.holdsOwnWrite(lastClipboardChangeCount_))) {
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "📋 Pasting internal copied annotations (" << copied.size() << " items)";
        pasteInternalCopiedAnnotations(store_.interaction().lastCursorPosition());
        return;
    }
    qCDebug(lcAnnotationManager) << "📋 Handling clipboard paste (external content)";
    handleClipboardPaste(store_.interaction().lastCursorPosition());
}

void ClipboardOperations::pasteInternalCopiedAnnotations(QPointF point)
{
    const std::vector<Annotation>& copied = store_.copiedAnnotations();
    if (copied.empty())
        return;
    const std::optional<QUuid> boardId = store_.currentBoardId();
    const QPointF centre = calculateSelectionBounds(copied).center();
    // One offset serves all items, so their layout is kept. With the copied box centred at (100,
    // 50) and the pointer at (300, 200) it is (200, 150), and an item that began at x 80 begins at
    // 280.
    const QPointF offset(point.x() - centre.x(), point.y() - centre.y());
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "📐 Calculated offset: (" << offset.x() << ", " << offset.y() << ")";

    // Numbered over the board before the paste: pasted items of one kind share a number.
    const DefaultNameCounter names(store_.annotations());
    std::vector<Annotation> items;
    items.reserve(copied.size());
    for (const Annotation& source : copied) {
        Annotation item = Annotation::copy(source, false);
        for (QPointF& p : item.points.edit())
            p += offset;
        item.bounds = source.bounds.translated(offset);
        // A text item is named after its text, and other kinds get a numbered default name.
        item.name
            = source.textProperties ? source.textProperties->text : names.nextName(source.type);
        // Worked out from the moved points and bounds, so it has to come after both were shifted.
        item.obbPoints = calculateOBBPoints(item);
        if (traitsOf(source.type).holdsPicture && source.backgroundImage && boardId) {
            // The picture goes with the board it is pasted on.
            item.backgroundImageId = keepHeldPicture(
                store_, source.backgroundImage, source.backgroundImageId, *boardId);
            qCDebug(lcAnnotationManager).noquote()
                << "📁 Stored image for pasted snip annotation:" << *item.backgroundImageId;
        }
        items.push_back(std::move(item));
    }
    const size_t count = items.size();
    addPastedItems(std::move(items), false);
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "✅ Pasted " << count << " annotations with undo support";
}

// Common end of the internal, picture and text pastes. The step's record is filled from the store
// before the board changes, because undo needs the earlier state.
void ClipboardOperations::addPastedItems(std::vector<Annotation> items, bool parksPictures)
{
    auto pasted = std::make_shared<AddedItems>();
    pasted->boardId = store_.currentBoardId();
    // The size before the insertion is the index of the first new item: on a board of 5 items the
    // paste starts at index 5.
    pasted->startIndex = qsizetype(store_.annotations().size());
    // Must be read before setSelectedAnnotations below replaces it.
    pasted->previousSelection = store_.selectedAnnotations();
    pasted->ids = idsOf(items);
    pasted->parksPictures = parksPictures;
    // The items are copied in and not moved, because the undo step takes the originals next.
    store_.mutateAnnotations([&items](std::vector<Annotation>& annotations) {
        annotations.insert(annotations.end(), items.begin(), items.end());
    });
    pasted->items = std::move(items);
    // Selected only now that the board holds items with these ids.
    store_.setSelectedAnnotations(pasted->ids);
    registerUndoStep(store_.undoManager(), &store_, addedItemsStep(store_, std::move(pasted)));
}

void ClipboardOperations::handleClipboardPaste(QPointF point)
{
    // Read before any question is asked, so that a mark set below belongs to the content asked
    // about. While unansweredChange_ is empty it equals no count, and the clipboard is asked.
    const int change = store_.clipboard().changeCount();
    // A program that left the last question unanswered is not asked again until the clipboard
    // changes: a hung one holds the overlay once, not at every Ctrl+V.
    if (unansweredChange_ == change) {
        qCWarning(lcAnnotationManager)
            << "❌ The program holding the clipboard did not answer: it is not asked again";
        return;
    }
    QElapsedTimer asked;
    asked.start();
    const QMimeData* data = store_.clipboard().contents();
    // Each question put to another program's clipboard waits until it answers or Qt gives up on
    // it (5 s): a program that does not even name its formats is asked nothing more, so that a
    // hung one holds the overlay once, not for every format asked after.
    if (data && data->formats().isEmpty()) {
        // An empty clipboard also names no formats but says so quickly, and is not marked. An
        // answer after 12 ms leaves it open to the next paste, one after 5000 ms blocks it until
        // the change count moves.
        if (asked.elapsed() >= unansweredAfterMs)
            unansweredChange_ = change;
        qCWarning(lcAnnotationManager) << "❌ The clipboard names no content";
        return;
    }
    // Pictures are tried before text, so content offered as both is pasted as a picture. Null data
    // skips this branch and the text one and ends in the last warning.
    if (data && (data->hasImage() || !DroppedImageReader::pictureFormat(*data).isEmpty())) {
        qCDebug(lcAnnotationManager) << "📋 Clipboard offers" << data->formats();
        // Taken here (the clipboard is the main thread's), made ready on the pool: decoding,
        // converting and hashing a large picture take seconds.
        store_.pendingPictures().prepare(
            store_.currentBoardId(),
            [picture = DroppedImageReader::takePicture(*data)] {
                return DroppedImageReader::readPicture(picture, DroppedImageReader::maximumBytes);
            },
            [this, point](const PreparedPicture& prepared) {
                qCDebug(lcAnnotationManager) << "🖼️ Found image on clipboard, size:"
                                             << prepared.picture->deviceIndependentSize();
                // The item is built only when the picture is ready, so its default name counts the
                // items on the board by then. The point was captured at the paste, so later
                // pointer moves do not shift the picture.
                Annotation item = pastedPictureItem(prepared, point);
                qCDebug(lcAnnotationManager).noquote()
                    << "🆕 Pasted image annotation:" << uuidString(item.id);
                addPastedItems({ std::move(item) }, true);
            },
            [this](const Error& error) {
                const QString message
                    = QStringLiteral("The picture could not be added to the board. %1")
                          .arg(error.message);
                qCWarning(lcAnnotationManager).noquote() << message;
                emit store_.userWarning(message);
            });
        return;
    }
    if (const std::optional<QString> text = data ? plainTextOf(*data) : std::nullopt) {
        qCDebug(lcAnnotationManager) << "📝 Found text on clipboard";
        handlePastedText(*text, point);
        return;
    }
    qCWarning(lcAnnotationManager) << "❌ No supported content found on clipboard";
}

std::optional<QString> ClipboardOperations::plainTextOf(const QMimeData& data)
{
    // Text that Qt itself recognises comes first, and the search through the format names is only
    // the fallback.
    if (data.hasText())
        return data.text();
    // A program may name its text with its encoding only ("text/plain;charset=utf-8"), which
    // the window system does not map to plain text.
    static const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        // The whole name must match apart from letter case, so text named with another charset is
        // not taken. The bytes are fetched under the program's own spelling and decoded as UTF-8.
        if (format.compare(utf8, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(data.data(format));
    }
    return std::nullopt;
}

// Expects prepared.picture to be set, as it is dereferenced without a test.
Annotation ClipboardOperations::pastedPictureItem(const PreparedPicture& prepared, QPointF point)
{
    const Picture& picture = prepared.picture;
    // Size in points, not pixels: 800 by 600 pixels at a device pixel ratio of 2 give 400 by 300,
    // and around the point (500, 400) the box starts at (300, 250).
    const QSizeF size = picture->deviceIndependentSize();
    const QRectF box(point.x() - size.width() * 0.5, point.y() - size.height() * 0.5, size.width(),
        size.height());
    Annotation item;
    item.type = AnnotationType::snip;
    // The current style's opacity is overridden so that the picture comes in fully opaque, which
    // isPlainPicture also asks for.
    item.fillStyle = store_.currentStyle().withOpacity(1);
    item.borderStyle = item.fillStyle;
    item.bounds = box;
    item.points = RectRules::cornerPoints(box);
    // With rotation 0 the oriented corners are the box's own corners.
    item.obbPoints = item.points;
    item.thickness = 0;
    item.cornerRadius = 0;
    item.backgroundImage = picture;
    item.filled = true;
    item.name = nextDefaultName(store_.annotations(), AnnotationType::snip);
    item.rotation = 0;
    // Without an open board the item still holds its picture in memory but gets no image id.
    if (const std::optional<QUuid> boardId = store_.currentBoardId()) {
        item.backgroundImageId = storePreparedPicture(store_, prepared, *boardId);
        qCDebug(lcAnnotationManager).noquote()
            << "📁 Stored image with ID:" << *item.backgroundImageId;
    } else {
        qCWarning(lcAnnotationManager) << "⚠️ No current board ID for image storage";
    }
    return item;
}

void ClipboardOperations::handlePastedText(const QString& text, QPointF point)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "📝 Handling pasted text at location (" << point.x() << ", " << point.y() << ")";
    TextProperties properties;
    properties.text = text;
    properties.fontWeight = FontWeight::regular;
    properties.fontSize = 24;
    properties.alignment = TextAlignment::leading;
    properties.fontFamily = QStringLiteral("System Font");

    Annotation item;
    item.type = AnnotationType::text;
    item.fillStyle = store_.currentStyle();
    item.borderStyle = store_.currentStyle();
    // Measured while properties is still whole, because it is moved into the item a few lines
    // below.
    item.bounds = calculateTextBounds(store_.textMeasurer(), point, properties, false, false);
    item.points = { point };
    item.obbPoints = RectRules::cornerPoints(item.bounds);
    item.textProperties = std::move(properties);
    item.thickness = store_.currentStrokeThickness();
    item.cornerRadius = 0;
    item.filled = false;
    // The pasted text is the name. Empty text would leave the item nameless, so it gets the
    // default name.
    item.name = text.isEmpty() ? defaultName(AnnotationType::text) : text;
    item.rotation = 0;
    // Tested on the finished item but before it is added, so a refused text leaves board,
    // selection and undo history as they were.
    if (!AnnotationLimits::hasCoordinatesWithinRange(item)) {
        // Its box would reach past the range: the board could not read it back.
        const QString message
            = QStringLiteral("The text could not be added to the board: it is too large.");
        qCWarning(lcAnnotationManager).noquote() << message;
        emit store_.userWarning(message);
        return;
    }
    qCDebug(lcAnnotationManager).noquote() << "🆕 Pasted text annotation:" << uuidString(item.id);
    addPastedItems({ std::move(item) }, false);
}

// Uses the same centred box as pastedPictureItem but hands the item's creation to SnipCreation
// instead of addPastedItems. An image without a picture is ignored.
void ClipboardOperations::handlePastedImage(const PreparedPicture& image, QPointF point)
{
    if (!image.picture)
        return;
    const QSizeF size = image.picture->deviceIndependentSize();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "🖼️ Handling pasted image at location: (" << point.x() << ", " << point.y()
        << "), size: " << size.width() << " x " << size.height();
    SnipCreation(store_).createSnipAnnotation(
        QRectF(point.x() - size.width() * 0.5, point.y() - size.height() * 0.5, size.width(),
            size.height()),
        image);
    qCDebug(lcAnnotationManager) << "✅ Created snip annotation from pasted image";
}
