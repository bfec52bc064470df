// Drops on the canvas: picture files and picture data become picture items of their own size
// centred on the drop point, a layer id dragged out of the layers list ends that drag, and
// documents are handed on and plain text becomes a text item. Files are read and pictures decoded
// off the main thread; what cannot be taken is told to the user. Every drop ends with
// "DragOperationEnded".

#include "ui/ContentView.h"

#include "appstate/ImageHandler.h"
#include "commands/BaseCommand.h"
#include "commands/CommandRegistry.h"
#include "commands/Commands_Images.h"
#include "managers/AnnotationManager.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "ui/CanvasPanels.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "utils/DroppedImageReader.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent>

Q_DECLARE_LOGGING_CATEGORY(lcContentView)

namespace {

const QStringList kDocumentExtensions { QStringLiteral("lumidoc"), QStringLiteral("kestrova") };

// A UUID in its standard textual form, 8-4-4-4-12 hexadecimal digits.
bool isUuidText(const QString& text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

bool holdsPicture(const QMimeData& data)
{
    return !DroppedImageReader::pictureFormat(data).isEmpty() || data.hasImage();
}

bool holdsText(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("text/")) && format != QLatin1String("text/uri-list"))
            return true;
    }
    return false;
}

} // namespace

bool ContentView::acceptsDrop(const QMimeData& dropped)
{
    // A board or folder row dragged out of the explorer also offers its text; it would become a
    // text item holding the row's id and path. Its own source ends the drag.
    if (dropped.hasFormat(QString::fromLatin1(ExplorerDragPayload::itemsMimeType)))
        return false;
    return dropped.hasUrls() || holdsPicture(dropped) || holdsText(dropped);
}

bool ContentView::handleDropOutsideToolbar(const QMimeData& dropped, QPointF viewPoint)
{
    const QPointF point = transformedPoint(viewPoint);
    // The kinds are tried in this order; the first the drop holds decides.
    if (dropped.hasUrls()) {
        const QUrl url = dropped.urls().constFirst();
        if (!url.isLocalFile()) {
            refuseDrop(
                QStringLiteral("Only files on this computer can be dropped on the canvas."), true);
            return true;
        }
        const QString path = url.toLocalFile();
        if (kDocumentExtensions.contains(QFileInfo(path).suffix())) {
            qCInfo(lcContentView) << "Dropped a document; importing documents is not available yet";
            finishDrop(true);
            return true;
        }
        readDroppedImage(
            point, [path] { return DroppedImageReader::readFile(path, maximumDroppedBytes); },
            path);
        return true;
    }
    if (const QString format = DroppedImageReader::pictureFormat(dropped); !format.isEmpty()) {
        readDroppedImage(point, [bytes = dropped.data(format)] {
            return DroppedImageReader::decode(bytes, maximumDroppedBytes);
        });
        return true;
    }
    if (dropped.hasImage()) {
        // A picture handed over within this program, already in memory.
        const QImage image = qvariant_cast<QImage>(dropped.imageData());
        readDroppedImage(point, [image]() -> Expected<QImage> {
            if (image.isNull())
                return makeImageError(ImageError::conversionFailed,
                    QStringLiteral("The dropped picture holds no image."));
            return ImageHandler::fitWithinLimits(image);
        });
        return true;
    }
    if (holdsText(dropped)) {
        const QString text = dropped.text();
        if (isUuidText(text)) {
            handleLayerDrop(text);
        } else if (text.isEmpty()) {
            // A drag whose source gave no text leaves nothing behind, not an empty text item.
            finishDrop(true);
        } else {
            store_.handlePastedText(text, point);
            finishDrop(true);
        }
        return true;
    }
    finishDrop(false);
    return false;
}

void ContentView::readDroppedImage(
    QPointF point, std::function<Expected<QImage>()> read, const QString& userFile)
{
    // Reading and decoding take as long as the picture is large: never on the main thread.
    auto* watcher = new QFutureWatcher<Expected<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, point, userFile] {
        const Expected<QImage> result = watcher->result();
        watcher->deleteLater();
        if (result)
            insertDroppedImage(*result, point);
        else
            refuseDrop(QStringLiteral("The picture could not be added to the board. %1")
                           .arg(result.error().message),
                false, userFile);
        finishDrop(true);
    });
    watcher->setFuture(QtConcurrent::run(std::move(read)));
}

void ContentView::insertDroppedImage(const QImage& image, QPointF point)
{
    // At its own size in points, centred on the drop point.
    const QSizeF size = image.deviceIndependentSize();
    const QRectF rect(point - QPointF(size.width() / 2, size.height() / 2), size);
    if (!peers_.commandRegistry
        || !InsertImageCommand::insertThroughRegistry(*peers_.commandRegistry, store_, image, rect))
        store_.handlePastedImage(std::make_shared<const QImage>(image), point);
}

void ContentView::refuseDrop(const QString& message, bool endsDrop, const QString& userFile)
{
    qCWarning(lcContentView).noquote() << Logging::withoutUserFile(message, userFile);
    emit userWarning(message);
    if (endsDrop)
        finishDrop(true);
}

void ContentView::finishDrop(bool clearsDragState)
{
    if (clearsDragState)
        panels_.setGlobalDragState({});
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    emit dropCompleted();
}

void ContentView::handleLayerDrop(const QString& id)
{
    if (isUuidText(id)) {
        QSet<QString> dragged = panels_.globalDragState();
        dragged.remove(id);
        panels_.setGlobalDragState(std::move(dragged));
    }
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    emit dropCompleted();
}
