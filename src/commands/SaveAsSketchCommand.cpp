/*
 * Turns the current board, or all boards of a folder, into a Sketch package and offers it for
 * saving. Items are first copied out of the annotation manager, which has to switch to each board
 * in turn; a worker then builds the package from these copies alone. When it is ready the save
 * dialog opens, and a second worker writes the file to the chosen path. Both workers report back
 * through continuations bound to context_. buildBoardPackage and buildFolderPackage run the same
 * building steps directly on the calling thread and return the package or the error.
 */
#include "commands/SaveAsSketchCommand.h"

#include "appstate/ImageHandler.h"
#include "commands/FileDialogs.h"
#include "commands/SketchDocument.h"
#include "commands/SketchStyle.h"
#include "models/Annotation.h"
#include "models/AnnotationKind.h"
#include "models/Board.h"
#include "models/CommandIds.h"
#include "platform/Logging.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/PendingPictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcSaveAsSketch, "app.lumivo.SaveAsSketchCommand")

namespace {

QString upperId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The bytes of the one fixed TIFF writer the picture names are taken from; empty on failure.
QByteArray tiffBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // A failed write gives an empty array, which exportPictures takes as the sign to leave the
    // picture out.
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace

// What one export learnt of its pictures: the name of each picture object already seen.
struct SaveAsSketchCommand::PictureCache {
    // Copies of a QImage that still share their pixels have the same cacheKey(), while a picture
    // loaded a second time gets a new one. That case is what the map by stored id is for.
    QHash<qint64, QString> nameByImage; // QImage::cacheKey() → picture name
    QHash<QString, QString> nameByStoredId; // the picture's id in the image store → its name
};

SaveAsSketchCommand::SaveAsSketchCommand(
    AnnotationManager& annotationManager, BoardManager& boardManager, FileDialogs* fileDialogs)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::saveAsSketch,
        "Save as Sketch File", "Save the active board or selected item as a Sketch file",
        "square.on.square.dashed", CommandGroup::BoardManagement))
    , annotationManager_(annotationManager)
    , boardManager_(boardManager)
    , fileDialogs_(fileDialogs)
    , archiveWriter_(&SketchArchive::write)
{
}

void SaveAsSketchCommand::execute()
{
    qCDebug(lcSaveAsSketch) << "Executing sketch export for active board";
    const std::optional<QUuid> boardId = annotationManager_.currentBoardId();
    const std::optional<Board> board
        = boardId ? boardManager_.getBoard(*boardId) : std::optional<Board>();
    // Covers both having no current board and a current id that getBoard does not find.
    if (!board) {
        qCCritical(lcSaveAsSketch) << "No active board to export";
        return;
    }
    exportBoardToSketch(*board);
}

void SaveAsSketchCommand::exportBoardToSketch(const Board& board)
{
    // boardPage runs here, before the worker starts, because it switches boards and reads the
    // manager. The worker receives finished copies.
    qCInfo(lcSaveAsSketch).noquote() << "Starting Sketch export for board: " + uuidString(board.id);
    offerWhenBuilt({ boardPage(board) }, board.name,
        proposedFileName(board.name, QStringLiteral("-debug")),
        QStringLiteral("Sketch export successful"), QStringLiteral("Error during Sketch export: "));
}

void SaveAsSketchCommand::exportFolderToSketch(const QString& path, const QString& name)
{
    qCInfo(lcSaveAsSketch) << "Starting Sketch folder export";
    // An empty folder is reported and left before a worker is started or the canvas is switched to
    // another board.
    const QList<Board> boards = boardManager_.getBoardsInFolder(path, true);
    if (boards.isEmpty()) {
        qCWarning(lcSaveAsSketch) << "No boards found in the folder";
        qCCritical(lcSaveAsSketch)
            << "Error during folder Sketch export: No boards found in folder";
        return;
    }
    offerWhenBuilt(folderPages(boards), name,
        proposedFileName(name, QStringLiteral("-folder-debug")),
        QStringLiteral("Folder Sketch export successful"),
        QStringLiteral("Error during folder Sketch export: "));
}

void SaveAsSketchCommand::offerWhenBuilt(std::vector<PageSource> pages, const QString& name,
    const QString& proposedName, const QString& successLine, const QString& failureLine)
{
    // The pictures' files and names take seconds for a large picture: the document is built off
    // the main thread, from the items taken now, and offered once it is ready.
    QtConcurrent::run([pages = std::move(pages), name] { return buildPackage(pages, name); })
        .then(&context_,
            [this, proposedName, successLine, failureLine](Expected<SketchPackage> package) {
                // Being bound to context_, this continuation runs in that object's thread and is
                // dropped if the object is destroyed first, so it may use members and open the
                // dialog. On an error only the failure line is logged and no dialog appears.
                if (!package) {
                    qCCritical(lcSaveAsSketch).noquote() << failureLine + package.error().message;
                    return;
                }
                offer(std::move(*package), proposedName, successLine);
            });
}

SaveAsSketchCommand::PageSource SaveAsSketchCommand::boardPage(const Board& board)
{
    // The items must be in place before the frame is computed from them. takeAnnotations also
    // makes this board the current one, a side effect that remains after the export.
    PageSource source { { SketchStyle::newObjectId(), board.name, SketchStyle::newObjectId() },
        takeAnnotations(board), board.id, {} };
    source.frame = SketchDocument::calculateArtboardFrame(source.annotations, windowRect());
    return source;
}

std::vector<SaveAsSketchCommand::PageSource> SaveAsSketchCommand::folderPages(
    const QList<Board>& boards)
{
    // Each board is opened once, in the folder's order, so the canvas ends on the last one; its
    // page is made from the items read then.
    std::vector<PageSource> pages;
    pages.reserve(size_t(boards.size()));
    for (const Board& board : boards)
        pages.push_back(boardPage(board));
    return pages;
}

Expected<SketchPackage> SaveAsSketchCommand::buildBoardPackage(const Board& board)
{
    // Builds without a dialog or a worker: the call returns only when the pictures are encoded,
    // and the canvas has switched to the board.
    return buildPackage({ boardPage(board) }, board.name);
}

Expected<SketchPackage> SaveAsSketchCommand::buildFolderPackage(
    const QString& path, const QString& name)
{
    // The same empty-folder rule as in exportFolderToSketch, here returned to the caller as an
    // error instead of ending the run.
    const QList<Board> boards = boardManager_.getBoardsInFolder(path, true);
    if (boards.isEmpty()) {
        qCWarning(lcSaveAsSketch) << "No boards found in the folder";
        return Error { QStringLiteral("SaveAsSketchCommand"), 1,
            QStringLiteral("No boards found in folder") };
    }
    return buildPackage(folderPages(boards), name);
}

Expected<SketchPackage> SaveAsSketchCommand::buildPackage(
    const std::vector<PageSource>& sources, const QString& previewName)
{
    SketchPackage package;
    // One cache and one package serve all pages, so a picture used on several boards is named once
    // and stored once.
    PictureCache cache;
    QList<SketchDocument::PageInfo> pages;
    QStringList pageIds;
    QList<QByteArray> pageFiles;
    for (const PageSource& source : sources) {
        // A board just opened may still be reading its pictures: they are read here.
        std::vector<Annotation> annotations = source.annotations;
        // Works on the local copy, as the sources are const. It has to come before exportPictures,
        // which passes over items that have no picture loaded.
        fillStoredPictures(annotations, source.boardId);
        const SketchLayers::ImageMap imageMap = exportPictures(annotations, package, cache);
        Expected<QByteArray> bytes
            = SketchDocument::createPage(source.page, source.frame, annotations, imageMap);
        // The first page that fails ends the whole build, and the partly filled package is
        // discarded with it.
        if (!bytes)
            return bytes.error();
        pages.push_back(source.page);
        pageIds.push_back(source.page.pageId);
        pageFiles.push_back(std::move(*bytes));
    }
    // The shared files come after the loop because they are made from the complete lists of pages
    // and page ids.
    Expected<QByteArray> meta = SketchDocument::createMeta(pages);
    if (!meta)
        return meta.error();
    Expected<QByteArray> user = SketchDocument::createUser(pageIds);
    if (!user)
        return user.error();
    Expected<QByteArray> document
        = SketchDocument::createDocument(SketchStyle::newObjectId(), pageIds);
    if (!document)
        return document.error();
    package.add(QStringLiteral("meta.json"), std::move(*meta));
    package.add(QStringLiteral("user.json"), std::move(*user));
    package.add(QStringLiteral("document.json"), std::move(*document));
    // `pages` and `pageFiles` grow together, one entry per source, so index i is the same page in
    // both. Each file is named after its page id, the id that was also handed to createDocument
    // and createUser.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        package.add(QStringLiteral("pages/") + pages[i].pageId + QStringLiteral(".json"),
            std::move(pageFiles[i]));
    }
    // The preview is optional: without one the package is still returned as a success.
    if (std::optional<QByteArray> preview = SketchDocument::createBasicPreview(previewName))
        package.add(QStringLiteral("previews/preview.png"), std::move(*preview));
    return package;
}

QString SaveAsSketchCommand::proposedFileName(const QString& name, const QString& suffix)
{
    // Slashes and control characters become hyphens so that a board name cannot be read as a
    // folder path. "Team/Plan" with the suffix "-debug" gives "Team-Plan-debug.sketch"; other
    // characters stay as they are.
    QString safe = name;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    return safe + suffix + QStringLiteral(".sketch");
}

std::vector<Annotation> SaveAsSketchCommand::takeAnnotations(const Board& board)
{
    // annotations() follows the current board, so the switch must come first; without it the items
    // of whichever board was open would be copied.
    annotationManager_.switchBoard(board.id);
    std::vector<Annotation> kept;
    const std::vector<Annotation>& all = annotationManager_.annotations();
    kept.reserve(all.size());
    for (const Annotation& annotation : all) {
        // Items of the move and eraser types are left out of the export; the rest keep their
        // order.
        if (annotation.type != AnnotationType::move && annotation.type != AnnotationType::eraser)
            kept.push_back(annotation);
    }
    return kept;
}

SketchLayers::ImageMap SaveAsSketchCommand::exportPictures(
    const std::vector<Annotation>& annotations, SketchPackage& package, PictureCache& cache)
{
    SketchLayers::ImageMap imageMap;
    for (const Annotation& annotation : annotations) {
        // Needs both a type that holds a picture and a loaded one; any other item gets no entry in
        // the map.
        if (!traitsOf(annotation.type).holdsPicture || !annotation.backgroundImage)
            continue;
        const QImage& image = *annotation.backgroundImage;
        // Equal stored ids are equal pictures, also when each board loaded its own copy.
        const QString storedId = annotation.backgroundImageId.value_or(QString());
        // An empty name means "not known yet". The lookup goes from cheap to costly: the image
        // object, then the stored id, and only then encoding and hashing.
        QString name = cache.nameByImage.value(image.cacheKey());
        if (name.isEmpty() && !storedId.isEmpty())
            name = cache.nameByStoredId.value(storedId);
        if (name.isEmpty()) {
            const QByteArray tiff = tiffBytes(image);
            // Nothing is cached for a picture that cannot be encoded, so the item stays without an
            // entry and the others go on.
            if (tiff.isEmpty())
                continue;
            // The name depends only on the encoded content: equal bytes give the same 40 hex
            // digits and therefore the same path, "images/" plus the digits plus ".png".
            name = QString::fromLatin1(
                QCryptographicHash::hash(tiff, QCryptographicHash::Sha1).toHex());
            cache.nameByImage.insert(image.cacheKey(), name);
            if (!storedId.isEmpty())
                cache.nameByStoredId.insert(storedId, name);
        }
        // Entered for every named item, also when its file is in the package already: two items
        // showing one picture give two map entries and one file.
        imageMap.insert(upperId(annotation.id), name);
        const QString path = QStringLiteral("images/") + name + QStringLiteral(".png");
        if (package.contains(path))
            continue; // an equal picture is in the package already
        Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image);
        if (!png)
            continue;
        package.add(path, std::move(*png));
        qCDebug(lcSaveAsSketch).noquote() << "Exported image: " + name + ".png";
    }
    return imageMap;
}

std::optional<QRectF> SaveAsSketchCommand::windowRect() const
{
    // Without an overlay window there is no rectangle, and calculateArtboardFrame is given an
    // empty optional.
    if (const QWindow* window = annotationManager_.overlayWindow())
        return QRectF(window->geometry());
    return std::nullopt;
}

void SaveAsSketchCommand::offer(
    SketchPackage package, const QString& proposedName, const QString& successLine)
{
    QStringList names;
    for (const SketchPackage::Entry& entry : package.entries)
        names << entry.path;
    qCDebug(lcSaveAsSketch).noquote() << "Document contents: " + names.join(QStringLiteral(", "));
    // The dialog provider may be null; the built package is then dropped after the warning.
    if (!fileDialogs_) {
        qCWarning(lcSaveAsSketch) << "No file dialog to save the Sketch file with";
        return;
    }
    fileDialogs_->chooseSaveFileWithOverlayHidden(QStringLiteral("Save as Sketch File"),
        proposedName, QStringLiteral("Sketch document (*.sketch)"), QStringLiteral("sketch"),
        [this, package = std::move(package), successLine](const QString& path) {
            // The worker gets its own copies of the writer, the package and the path, so it does
            // not reach into this object while the main thread may be using it.
            QtConcurrent::run([writer = archiveWriter_, package, path] {
                const Expected<void> written = writer(path, package);
                // The outcome travels as a string: empty for success, otherwise the error's
                // message, which the continuation tests with isEmpty().
                return written ? QString() : written.error().message;
            }).then(&context_, [this, path, successLine](const QString& failure) {
                if (failure.isEmpty()) {
                    qCInfo(lcSaveAsSketch).noquote() << successLine;
                    return;
                }
                // The failure goes two ways: the log line has its message passed through
                // Logging::withoutUserFile with the chosen path, while the signal for the user
                // carries the path and the message unchanged.
                qCCritical(lcSaveAsSketch).noquote()
                    << "Failed to create Sketch file: " + Logging::withoutUserFile(failure, path);
                emit annotationManager_.userWarning(
                    QStringLiteral("The Sketch file was not written to %1. %2").arg(path, failure));
            });
        });
}
