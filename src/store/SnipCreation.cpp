#include "store/SnipCreation.h"

#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "models/AnnotationKind.h"
#include "platform/ScreenCapture.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/NewItemSteps.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"
#include "utils/RectRules.h"

#include <QClipboard>
#include <QGuiApplication>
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

// The picture in its stored form, pixel ratio included, so that a snip's picture and its file
// agree; the picture as it came when that form cannot be made.
SnipCreation::Picture normalised(QImage captured)
{
    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(captured);
    if (png) {
        if (Expected<QImage> decoded = ImageHandler::decodeImage(*png); decoded)
            return std::make_shared<const QImage>(std::move(decoded).value());
    }
    return std::make_shared<const QImage>(std::move(captured));
}

// A picture that can be stored and read back: one beyond the picture readers' limits is
// scaled down to fit, at the same size in points, and the user is told. Nothing (logged) when it
// cannot be brought within them.
std::optional<QImage> withinLimits(AnnotationManager& store, QImage picture)
{
    if (ImageHandler::isWithinLimits(picture.size()))
        return picture;
    Expected<QImage> fitted = ImageHandler::fitWithinLimits(picture);
    const QString message = fitted
        ? QStringLiteral("The picture is %1 × %2 pixels, more than Lumivo can keep; it was scaled "
                         "down to %3 × %4 pixels at the same size.")
              .arg(picture.width())
              .arg(picture.height())
              .arg(fitted->width())
              .arg(fitted->height())
        : QStringLiteral("The picture could not be kept: %1.").arg(fitted.error().message);
    qCWarning(lcAnnotationManager).noquote() << message;
    emit store.userWarning(message);
    if (!fitted)
        return std::nullopt;
    return std::move(fitted).value();
}

// The last stage of the snip tool: the drawn box becomes a snip with the picture (when there is
// one), on top, selected, with the move tool, as one undo step.
void completeSnip(AnnotationManager& store, Annotation snip, const SnipCreation::Picture& picture)
{
    const std::optional<QUuid> boardId = store.currentBoardId();
    if (picture && boardId) {
        const QString imageId = ImageCache::shared().store(picture, *boardId);
        qCDebug(lcAnnotationManager).noquote() << "Stored snip image with ID:" << imageId;
        snip.backgroundImage = picture;
        snip.backgroundImageId = imageId;
        const ColorStyle opaque = store.currentStyle().withOpacity(1);
        snip.borderStyle = opaque;
        snip.fillStyle = opaque;
        snip.filled = true;
        QGuiApplication::clipboard()->setImage(*picture);
        qCInfo(lcAnnotationManager) << "Screenshot copied to clipboard";
    } else {
        qCWarning(lcAnnotationManager) << "Failed to capture screenshot";
    }
    store.appendAnnotation(snip);
    SnipCreation(store).registerUndoForSnip(snip);
    store.assignCurrentTool(AnnotationType::move);
    store.setSelectedAnnotations({ snip.id });
}

} // namespace

SnipCreation::SnipCreation(AnnotationManager& store)
    : store_(store)
{
}

void SnipCreation::createSnipAnnotation(const QRectF& rect, Picture image)
{
    const std::optional<QUuid> boardId = store_.currentBoardId();
    if (!boardId) {
        qCCritical(lcAnnotationManager)
            << "Attempted to create snip annotation without active board";
        return;
    }
    if (!image) {
        qCWarning(lcAnnotationManager) << "Attempted to create snip annotation without an image";
        return;
    }
    if (!ImageHandler::isWithinLimits(image->size())) {
        std::optional<QImage> fitted = withinLimits(store_, *image);
        if (!fitted)
            return;
        image = std::make_shared<const QImage>(std::move(*fitted));
    }
    const QString imageId = ImageCache::shared().store(image, *boardId);
    qCDebug(lcAnnotationManager).noquote() << "Stored image with ID:" << imageId;

    Annotation snip;
    snip.type = AnnotationType::snip;
    snip.fillStyle = store_.currentStyle().withOpacity(1);
    snip.borderStyle = snip.fillStyle;
    snip.points = RectRules::cornerPoints(rect);
    snip.thickness = 0;
    snip.bounds = rect;
    snip.obbPoints = snip.points;
    snip.backgroundImage = std::move(image);
    snip.filled = true;
    snip.name = nextDefaultName(store_.annotations(), AnnotationType::snip);
    snip.backgroundImageId = imageId;

    store_.addAnnotation(snip, qsizetype(store_.annotations().size()));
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
            SnipCreation(*store).captureScreen(snip.bounds, ExportBackground::window,
                [alive = QPointer<AnnotationManager>(store), snip](Picture picture) {
                    if (alive)
                        completeSnip(*alive, snip, picture);
                });
        },
        Qt::QueuedConnection);
}

void SnipCreation::registerUndoForSnip(const Annotation& snip)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for snip:" << uuidString(snip.id);
    registerUndoStep(store_.undoManager(), &store_, snipStep(store_, snip));
}

void SnipCreation::captureScreen(
    const QRectF& bounds, ExportBackground background, std::function<void(Picture)> done)
{
    ScreenCapture* screenCapture = store_.screenCapture();
    QWindow* overlay = store_.overlayWindow();
    if (!screenCapture || !overlay) {
        qCDebug(lcAnnotationManager) << "Screen capture skipped: no capture or no overlay window";
        done(nullptr);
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
            done(nullptr);
            return;
        }
        std::optional<QImage> picture
            = store ? withinLimits(*store, std::move(captured).value()) : std::nullopt;
        done(picture ? normalised(std::move(*picture)) : nullptr);
    };
    if (background == ExportBackground::window)
        screenCapture->captureBelow(overlay, global, std::move(finish));
    else
        screenCapture->captureWindow(overlay, global, std::move(finish));
}
