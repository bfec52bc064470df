// Drops on the canvas. What a drop carries is taken in this order, the first kind it holds
// deciding: files on this computer (documents are imported as Ctrl+O imports them, any other
// file is read as a picture), then picture data (a picture dragged out of a web browser comes
// with its link and its data), then text (a link's text among it). A layer id dragged out of
// the layers list ends that drag. Pictures become picture items of their own size centred on the
// drop point; files are read and pictures decoded and converted off the main thread; what cannot be
// taken is told to the user. Every drop ends with "DragOperationEnded", once its work is done.

#include "ui/canvas/ContentView.h"

#include "appstate/DocumentFile.h"
#include "appstate/ImageHandler.h"
#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_Documents.h"
#include "models/BaseCommand.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "store/AnnotationManager.h"
#include "store/ClipboardOperations.h"
#include "store/PendingPictures.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/widgets/CanvasPanels.h"
#include "utils/DroppedImageReader.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPointer>
#include <QUuid>

Q_DECLARE_LOGGING_CATEGORY(lcContentView)

namespace {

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

const QString linkOnly = QStringLiteral(
    "A link alone cannot be dropped on the canvas: drop a file on this computer, a picture or "
    "text.");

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
    if (const QStringList files = DroppedImageReader::localFiles(dropped); !files.isEmpty()) {
        dropFiles(files, point);
        return true;
    }
    const auto finish = [this] { finishDrop(true); };
    if (const QString format = DroppedImageReader::pictureFormat(dropped); !format.isEmpty()) {
        takeDroppedPictures(point,
            { { [bytes = dropped.data(format)] {
                   return DroppedImageReader::decode(bytes, maximumDroppedBytes);
               },
                QString() } },
            finish);
        return true;
    }
    if (dropped.hasImage()) {
        // A picture handed over within this program, already in memory.
        const QImage image = qvariant_cast<QImage>(dropped.imageData());
        takeDroppedPictures(point,
            { { [image]() -> Expected<PreparedPicture> {
                   if (image.isNull())
                       return makeImageError(ImageError::conversionFailed,
                           QStringLiteral("The dropped picture holds no image."));
                   return PreparedPicture::fromImage(image);
               },
                QString() } },
            finish);
        return true;
    }
    const QString text = holdsText(dropped) ? dropped.text() : QString();
    if (isUuidText(text)) {
        handleLayerDrop(text);
    } else if (!text.isEmpty()) {
        clipboardOperations_.handlePastedText(text, point);
        finishDrop(true);
    } else if (holdsText(dropped)) {
        // A drag whose source gave no text leaves nothing behind, not an empty text item.
        finishDrop(true);
    } else if (dropped.hasUrls()) {
        // Links to elsewhere without a picture or a text of their own.
        refuseDrop(linkOnly, true);
    } else {
        finishDrop(false);
        return false;
    }
    return true;
}

void ContentView::dropFiles(const QStringList& files, QPointF point)
{
    QStringList documents;
    std::deque<PictureRead> pictures;
    for (const QString& path : files) {
        if (DocumentFile::hasDocumentExtension(path)) {
            documents << path;
        } else {
            pictures.push_back(
                { [path] { return DroppedImageReader::readFile(path, maximumDroppedBytes); },
                    path });
        }
    }
    // The pictures first, onto the board they were dropped on: a board document opens the
    // board it brings once it is imported.
    takeDroppedPictures(point, std::move(pictures), [this, documents] {
        if (documents.isEmpty()) {
            finishDrop(true);
            return;
        }
        QPointer<ContentView> self(this);
        const auto imported = [self] {
            if (self)
                self->finishDrop(true);
        };
        if (!peers_.commandRegistry
            || !OpenBoardOrFolderCommand::importThroughRegistry(
                *peers_.commandRegistry, documents, imported)) {
            refuseDrop(QStringLiteral("Documents cannot be opened here."), true);
        }
    });
}

void ContentView::takeDroppedPictures(
    QPointF point, std::deque<PictureRead> reads, std::function<void()> then)
{
    if (reads.empty()) {
        then();
        return;
    }
    // Reading, decoding and converting take as long as the picture is large: never on the main
    // thread. One picture at a time, so that no more than one is held at once; each goes to the
    // board the drop was made on.
    PictureRead read = std::move(reads.front());
    reads.pop_front();
    QPointer<ContentView> self(this);
    store_.pendingPictures().prepare(
        store_.currentBoardId(), std::move(read.read),
        [self, point](const PreparedPicture& prepared) {
            if (self)
                self->insertDroppedImage(prepared, point);
        },
        [self, userFile = read.userFile](const Error& error) {
            if (self)
                self->refuseDrop(QStringLiteral("The picture could not be added to the board. %1")
                                     .arg(error.message),
                    false, userFile);
        },
        [self, point, reads = std::move(reads), then = std::move(then)] {
            if (self)
                self->takeDroppedPictures(point, reads, then);
        });
}

void ContentView::insertDroppedImage(const PreparedPicture& image, QPointF point)
{
    // At its own size in points, centred on the drop point.
    const QSizeF size = image.picture->deviceIndependentSize();
    const QRectF rect(point - QPointF(size.width() / 2, size.height() / 2), size);
    if (!peers_.commandRegistry
        || !peers_.commandRegistry->runner().run(InsertImage { image, rect }))
        clipboardOperations_.handlePastedImage(image, point);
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
