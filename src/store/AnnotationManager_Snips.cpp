// Snips: picture items made from a given picture or from what the screen shows below a
// rectangle drawn with the snip tool, with their undo step, and the capture of the screen where
// a canvas rectangle is shown.

#include "store/AnnotationManager.h"

#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "models/AnnotationKind.h"
#include "platform/ScreenCapture.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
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
QRectF viewRect(const QRectF& canvasRect, double scale, const QSizeF& offset)
{
    return QRectF(scale * canvasRect.x() + offset.width(), scale * canvasRect.y() + offset.height(),
        scale * canvasRect.width(), scale * canvasRect.height());
}

// Whole pixels, each edge to the nearest: a rectangle that is whole up to rounding errors of
// the zoom arithmetic keeps its size.
QRect roundedRect(const QRectF& rect)
{
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The picture in its stored form, pixel ratio included, so that a snip's picture and its file
// agree; the picture as it came when that form cannot be made.
AnnotationManager::Picture normalised(QImage captured)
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
void completeSnip(
    AnnotationManager& store, Annotation snip, const AnnotationManager::Picture& picture)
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
    store.registerUndoForSnip(snip);
    store.assignCurrentTool(AnnotationType::move);
    store.setSelectedAnnotations({ snip.id });
}

} // namespace

void AnnotationManager::setScreenCapture(ScreenCapture* capture, QWindow* overlay)
{
    screenCapture_ = capture;
    overlayWindow_ = overlay;
}

QWindow* AnnotationManager::overlayWindow() const
{
    return overlayWindow_.data();
}

void AnnotationManager::createSnipAnnotation(const QRectF& rect, Picture image)
{
    if (!currentBoardId_) {
        qCCritical(lcAnnotationManager)
            << "Attempted to create snip annotation without active board";
        return;
    }
    if (!image) {
        qCWarning(lcAnnotationManager) << "Attempted to create snip annotation without an image";
        return;
    }
    if (!ImageHandler::isWithinLimits(image->size())) {
        std::optional<QImage> fitted = withinLimits(*this, *image);
        if (!fitted)
            return;
        image = std::make_shared<const QImage>(std::move(*fitted));
    }
    const QString imageId = ImageCache::shared().store(image, *currentBoardId_);
    qCDebug(lcAnnotationManager).noquote() << "Stored image with ID:" << imageId;

    Annotation snip;
    snip.type = AnnotationType::snip;
    snip.fillStyle = currentStyle_.withOpacity(1);
    snip.borderStyle = snip.fillStyle;
    snip.points = RectRules::cornerPoints(rect);
    snip.thickness = 0;
    snip.bounds = rect;
    snip.obbPoints = snip.points;
    snip.backgroundImage = std::move(image);
    snip.filled = true;
    snip.name = nextDefaultName(annotations_, AnnotationType::snip);
    snip.backgroundImageId = imageId;

    addAnnotation(snip, qsizetype(annotations_.size()));
    setSelectedAnnotations({ snip.id });
    // Recorded, so that the next undo takes this snip away and nothing else.
    registerUndoForSnip(snip);
}

void AnnotationManager::finalizeSnipAnnotation()
{
    if (!currentAnnotation_ || !traitsOf(currentAnnotation_->type).holdsPicture)
        return;
    Annotation snip = *currentAnnotation_;
    // The canvas stops drawing the rectangle at once; the rest waits for the next turn of the
    // event loop, so that the release that ended the drag is handled first.
    setCurrentAnnotation(std::nullopt);
    QMetaObject::invokeMethod(
        this,
        [this, snip = std::move(snip)]() mutable {
            // Whichever way the user dragged, the snip covers the box of its points.
            snip.bounds = calculateRectangleBounds(snip);
            snip.thickness = 0;
            snip.points = RectRules::cornerPoints(snip.bounds);
            snip.bounds = calculateBounds(snip, *textMeasurer_);
            snip.obbPoints = calculateOBBPoints(snip);
            captureScreen(snip.bounds, ExportBackground::window,
                [store = QPointer<AnnotationManager>(this), snip](Picture picture) {
                    if (store)
                        completeSnip(*store, snip, picture);
                });
        },
        Qt::QueuedConnection);
}

void AnnotationManager::registerUndoForSnip(const Annotation& snip)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for snip:" << uuidString(snip.id);
    registerUndoStep(*undoManager_, this, snipStep(*this, snip));
}

void AnnotationManager::captureScreen(
    const QRectF& bounds, ExportBackground background, std::function<void(Picture)> done)
{
    QWindow* overlay = overlayWindow_.data();
    if (!screenCapture_ || !overlay) {
        qCDebug(lcAnnotationManager) << "Screen capture skipped: no capture or no overlay window";
        done(nullptr);
        return;
    }
    // The overlay shows the canvas from its top-left corner; its position places the view on
    // the desktop.
    const QRectF view = viewRect(bounds, zoomScale(), zoomOffset());
    const QRect global = roundedRect(view.translated(overlay->geometry().topLeft()));
    auto finish = [store = QPointer<AnnotationManager>(this), done = std::move(done)](
                      Expected<QImage> captured) {
        if (!captured) {
            qCDebug(lcAnnotationManager).noquote()
                << "Screen capture gave no picture:" << captured.error().message;
            done(nullptr);
            return;
        }
        std::optional<QImage> picture
            = store ? withinLimits(*store, std::move(captured).value()) : std::nullopt;
        done(picture ? normalised(std::move(*picture)) : nullptr);
    };
    if (background == ExportBackground::window)
        screenCapture_->captureBelow(overlay, global, std::move(finish));
    else
        screenCapture_->captureWindow(overlay, global, std::move(finish));
}
