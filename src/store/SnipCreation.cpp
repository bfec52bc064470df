#include "store/SnipCreation.h"

#include "appstate/PreparedPicture.h"
#include "models/AnnotationKind.h"
#include "platform/ScreenCapture.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/NewItemSteps.h"
#include "store/PendingPictures.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

// The view rectangle where the canvas rectangle is shown at this zoom (y down, as on the canvas).
QRectF snipViewRect(const QRectF& canvasRect, double scale, const QSizeF& offset)
{
    return QRectF(scale * canvasRect.x() + offset.width(), scale * canvasRect.y() + offset.height(),
        scale * canvasRect.width(), scale * canvasRect.height());
}

// Whole pixels, each edge to the nearest: a rectangle that is whole up to rounding errors of
// the zoom arithmetic keeps its size.
QRect roundedSnipRect(const QRectF& rect)
{
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The user hears of a picture that was scaled down to be kept.
void tellScaled(AnnotationManager& store, const PreparedPicture& prepared)
{
    if (!prepared.scaledFrom || !prepared.picture)
        return;
    const QString message
        = QStringLiteral("The picture is %1 × %2 pixels, more than Lumivo can keep; it was scaled "
                         "down to %3 × %4 pixels at the same size.")
              .arg(prepared.scaledFrom->width())
              .arg(prepared.scaledFrom->height())
              .arg(prepared.picture->width())
              .arg(prepared.picture->height());
    qCWarning(lcAnnotationManager).noquote() << message;
    emit store.userWarning(message);
}

// Offers the snip's picture on the clipboard as another program's would be: a later paste
// brings it in as a picture, not as the internal copy.
void offerOnClipboard(const PreparedPicture& prepared)
{
    auto* data = new QMimeData;
    if (!prepared.png.isEmpty())
        data->setData(QStringLiteral("image/png"), prepared.png);
    else
        data->setImageData(*prepared.picture);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The last stage of the snip tool: the drawn box becomes a snip with the picture (when there is
// one), on top, selected, with the move tool, as one undo step.
void completeSnip(AnnotationManager& store, Annotation snip, const PreparedPicture& prepared)
{
    const std::optional<QUuid> boardId = store.currentBoardId();
    if (prepared.picture && boardId) {
        tellScaled(store, prepared);
        const QString imageId = storePreparedPicture(store, prepared, *boardId);
        qCDebug(lcAnnotationManager).noquote() << "Stored snip image with ID:" << imageId;
        snip.backgroundImage = prepared.picture;
        snip.backgroundImageId = imageId;
        const ColorStyle opaque = store.currentStyle().withOpacity(1);
        snip.borderStyle = opaque;
        snip.fillStyle = opaque;
        snip.filled = true;
        offerOnClipboard(prepared);
        qCInfo(lcAnnotationManager) << "Screenshot copied to clipboard";
    } else {
        qCWarning(lcAnnotationManager) << "Failed to capture screenshot";
    }
    store.appendAnnotation(snip);
    SnipCreation(store).registerUndoForSnip(snip);
    if (store.isGestureUnderway())
        return;
    store.assignCurrentTool(AnnotationType::move);
    store.setSelectedAnnotations({ snip.id });
}

} // namespace

SnipCreation::SnipCreation(AnnotationManager& store)
    : store_(store)
{
}

void SnipCreation::createSnipAnnotation(const QRectF& rect, const PreparedPicture& prepared)
{
    const std::optional<QUuid> boardId = store_.currentBoardId();
    if (!boardId) {
        qCCritical(lcAnnotationManager)
            << "Attempted to create snip annotation without active board";
        return;
    }
    if (!prepared.picture) {
        qCWarning(lcAnnotationManager) << "Attempted to create snip annotation without an image";
        return;
    }
    tellScaled(store_, prepared);
    const QString imageId = storePreparedPicture(store_, prepared, *boardId);
    qCDebug(lcAnnotationManager).noquote() << "Stored image with ID:" << imageId;

    Annotation snip;
    snip.type = AnnotationType::snip;
    snip.fillStyle = store_.currentStyle().withOpacity(1);
    snip.borderStyle = snip.fillStyle;
    snip.points = RectRules::cornerPoints(rect);
    snip.thickness = 0;
    snip.bounds = rect;
    snip.obbPoints = snip.points;
    snip.backgroundImage = prepared.picture;
    snip.filled = true;
    snip.name = nextDefaultName(store_.annotations(), AnnotationType::snip);
    snip.backgroundImageId = imageId;

    store_.addAnnotation(snip, qsizetype(store_.annotations().size()));
    // An item arriving during a drag or an edit leaves that gesture its selection.
    if (!store_.isGestureUnderway())
        store_.setSelectedAnnotations({ snip.id });
    // Recorded, so that the next undo takes this snip away and nothing else.
    registerUndoForSnip(snip);
}

void SnipCreation::finalizeSnipAnnotation()
{
    const std::optional<Annotation>& current = store_.currentAnnotation();
    if (!current || !traitsOf(current->type).holdsPicture)
        return;
    Annotation snip = *current;
    // The canvas stops drawing the rectangle at once; the rest waits for the next turn of the
    // event loop, so that the release that ended the drag is handled first. The store is the
    // call's context: it runs only while the store lives.
    store_.setCurrentAnnotation(std::nullopt);
    QMetaObject::invokeMethod(
        &store_,
        [store = &store_, snip = std::move(snip)]() mutable {
            // Whichever way the user dragged, the snip covers the box of its points.
            snip.bounds = calculateRectangleBounds(snip);
            snip.thickness = 0;
            snip.points = RectRules::cornerPoints(snip.bounds);
            snip.bounds = calculateBounds(snip, store->textMeasurer());
            snip.obbPoints = calculateOBBPoints(snip);
            // The picture goes to the board the snip was drawn on, once made ready.
            const std::optional<QUuid> boardId = store->currentBoardId();
            SnipCreation(*store).captureScreen(snip.bounds, ExportBackground::window,
                [alive = QPointer<AnnotationManager>(store), snip, boardId](
                    std::optional<QImage> captured) {
                    if (!alive)
                        return;
                    const auto place = [alive, snip](const PreparedPicture& prepared) {
                        if (alive)
                            completeSnip(*alive, snip, prepared);
                    };
                    alive->pendingPictures().prepare(
                        boardId,
                        [captured = std::move(captured)]() -> Expected<PreparedPicture> {
                            // A capture that failed still makes the snip, as drawn.
                            if (!captured)
                                return PreparedPicture {};
                            return PreparedPicture::fromImage(*captured);
                        },
                        place,
                        [alive, place](const Error& error) {
                            if (!alive)
                                return;
                            const QString message
                                = QStringLiteral("The snip's picture could not be kept: %1.")
                                      .arg(error.message);
                            qCWarning(lcAnnotationManager).noquote() << message;
                            emit alive->userWarning(message);
                            place(PreparedPicture {});
                        });
                });
        },
        Qt::QueuedConnection);
}

void SnipCreation::registerUndoForSnip(const Annotation& snip)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for snip:" << uuidString(snip.id);
    registerUndoStep(store_.undoManager(), &store_, snipStep(store_, snip));
}

void SnipCreation::captureScreen(const QRectF& bounds, ExportBackground background,
    std::function<void(std::optional<QImage>)> done)
{
    ScreenCapture* screenCapture = store_.screenCapture();
    QWindow* overlay = store_.overlayWindow();
    if (!screenCapture || !overlay) {
        qCDebug(lcAnnotationManager) << "Screen capture skipped: no capture or no overlay window";
        done(std::nullopt);
        return;
    }
    // The overlay shows the canvas from its top-left corner; its position places the view on
    // the desktop.
    const QRectF view = snipViewRect(bounds, store_.zoomScale(), store_.zoomOffset());
    const QRect global = roundedSnipRect(view.translated(overlay->geometry().topLeft()));
    auto finish = [store = QPointer<AnnotationManager>(&store_), done = std::move(done)](
                      Expected<QImage> captured) {
        if (!captured) {
            qCDebug(lcAnnotationManager).noquote()
                << "Screen capture gave no picture:" << captured.error().message;
            // The snip is still made, as drawn: the user learns why it shows no picture.
            if (store) {
                emit store->userWarning(QStringLiteral("The snip has no picture of the screen. %1.")
                                            .arg(captured.error().message));
            }
            done(std::nullopt);
            return;
        }
        done(std::move(captured).value());
    };
    if (background == ExportBackground::window)
        screenCapture->captureBelow(overlay, global, std::move(finish));
    else
        screenCapture->captureWindow(overlay, global, std::move(finish));
}
