/*
 * Brings the boards, folders and pictures of an exported document into the board explorer in two
 * phases. The static preparing step decodes the pictures and touches no member, while
 * importPrepared() then refuses unusable documents before creating anything and dispatches on the
 * document's type. Whatever the type, each board passes through importBoard(), which creates it,
 * stores its pictures, adjusts the picture ids in its state and saves that state. The folder
 * structure is rebuilt once the boards are placed, and then the imported entries are highlighted.
 * The counts of left-out items and pictures add up over all boards of one import and start again
 * with the next.
 */
#include "store/ImportService.h"

#include "appstate/DocumentFile.h"
#include "appstate/ImageCache.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerPeers.h"
#include "store/BoardManager.h"
#include "store/ExplorerUtils.h"
#include "store/UIManager.h"
#include "utils/DroppedImageReader.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>

#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcImportService, "app.lumivo.ImportService")

namespace {

// An empty parent stands for the top level, so no leading slash is added: "" and "A" give "A", "A"
// and "B" give "A/B".
QString joined(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
}

// A folder or workspace name that is blank once cleaned would give no folder, and its boards
// would land in the parent: it gets a name of its own.
QString folderNameFrom(const QString& name)
{
    const QString cleaned = ImportService::sanitizedName(name);
    // Only the test is trimmed. A name such as " A " keeps its spaces, while one made of spaces or
    // control characters becomes "Folder".
    return cleaned.trimmed().isEmpty() ? QStringLiteral("Folder") : cleaned;
}

// The boards by id; folders, known only by their names, by their number.
QString listed(const std::set<QUuid>& ids)
{
    QStringList items;
    for (const QUuid& id : ids)
        items << uuidString(id);
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Keeps references to all four objects, so they have to outlive the service.
ImportService::ImportService(
    UIManager& uiManager, BoardManager& boardManager, OpenBoard& openBoard, const Clock& clock)
    : uiManager_(uiManager)
    , boardManager_(boardManager)
    , openBoard_(openBoard)
    , clock_(clock)
{
}

// Folder paths are joined with "/", so a slash inside a name would read as a further level: "a/b"
// followed by a line break becomes "a-b". The result can be empty, which folderNameFrom() takes
// care of for folders.
QString ImportService::sanitizedName(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/'))
            cleaned += QLatin1Char('-');
        else if (c.category() != QChar::Other_Control)
            cleaned += c;
    }
    return cleaned;
}

// Walks the tree with its own stack, since a deeply nested document could exhaust the call stack
// if this were recursive. The stack points into `folder`, which must stay unchanged meanwhile.
int ImportService::folderDepth(const FolderExportData::ExportedFolder& folder)
{
    std::vector<std::pair<const FolderExportData::ExportedFolder*, int>> stack { { &folder, 1 } };
    int deepest = 0;
    while (!stack.empty()) {
        // Copied, not bound by reference, because pop_back() destroys the entry.
        const auto [current, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        // The first folder found at level 257 settles the matter. The result then only says "too
        // deep" and is not the tree's full depth.
        if (deepest > maxFolderDepth)
            return deepest;
        for (const FolderExportData::ExportedFolder& sub : current->subfolders)
            stack.emplace_back(&sub, depth + 1);
    }
    return deepest;
}

// Gives for example "Imports/Import 03-07 09:05". The stamp has minute precision, so two calls
// within one minute return the same path. It contains no "/", and ensureImportFoldersExist()
// relies on the path having exactly two parts.
QString ImportService::datedImportPath() const
{
    const QString stamp
        = QLocale().toString(clock_.now().toLocalTime(), QStringLiteral("MM-dd HH:mm"));
    return importRootFolder + QStringLiteral("/Import ") + stamp;
}

Expected<ImportService::PreparedDocument> ImportService::readDocument(const QString& path)
{
    Expected<SharedImagesExportData> payload = DocumentFile::read(path);
    if (!payload)
        return payload.error();
    return prepareDocument(std::move(payload).value());
}

// Takes the payload by value because it empties the picture map and moves the rest into the
// result.
ImportService::PreparedDocument ImportService::prepareDocument(SharedImagesExportData payload)
{
    PreparedDocument document;
    for (const auto& [key, bytes] : payload.sharedImages) {
        // A PNG is stored with the bytes it came in; other pictures are converted.
        Expected<PreparedPicture> picture
            = DroppedImageReader::decode(bytes, DroppedImageReader::maximumBytes);
        // One unreadable picture does not stop the document. Its key is missing from the prepared
        // pictures, and storeImages() counts it for each board entry that refers to it.
        if (!picture) {
            qCWarning(lcImportService).noquote()
                << "Skipped a picture of the document that does not decode:"
                << picture.error().message;
            continue;
        }
        document.pictures.emplace(key, std::move(picture).value());
    }
    // The pictures' bytes are held by the prepared pictures now.
    payload.sharedImages.clear();
    document.payload = std::move(payload);
    return document;
}

Expected<void> ImportService::importFromFile(
    const QString& path, const std::optional<QString>& toPath)
{
    // Cleared before reading, so a failed read does not leave the previous import's boards and
    // folders listed.
    importedBoardIds_.clear();
    importedFolderPaths_.clear();
    const Expected<PreparedDocument> document = readDocument(path);
    if (!document)
        return document.error();
    return importPrepared(document.value(), toPath);
}

Expected<void> ImportService::importPayload(
    const SharedImagesExportData& payload, const std::optional<QString>& toPath)
{
    // The payload is copied for preparation, so the caller's own keeps its pictures.
    return importPrepared(prepareDocument(payload), toPath);
}

// Runs in a fixed order: refusals first, then the batches, the import itself, the end of the
// change batch and last the sync to disk.
Expected<void> ImportService::importPrepared(
    const PreparedDocument& document, const std::optional<QString>& toPath)
{
    importedBoardIds_.clear();
    importedFolderPaths_.clear();
    itemsLeftOut_ = 0;
    picturesLeftOut_ = 0;
    const SharedImagesExportData& payload = document.payload;
    const SharedImages& pictures = document.pictures;
    const ExportData& data = payload.exportData;
    // A document that names what it holds and then holds none of it opens nothing: say so.
    if ((data.type == ExportType::board && !data.board)
        || (data.type == ExportType::folder && !data.folder)
        || (data.type == ExportType::workspace && !data.workspace)) {
        qCWarning(lcImportService) << "Refused a document that holds nothing to import";
        return Error { QString::fromLatin1(errorDomain), 2,
            QStringLiteral("The document holds no board or folder; nothing was imported.") };
    }

    // Stays null for a board document; below, this also decides whether list changes are batched.
    const FolderExportData::ExportedFolder* tree = nullptr;
    if (data.type == ExportType::folder && data.folder)
        tree = &data.folder->folder;
    else if (data.type == ExportType::workspace && data.workspace)
        tree = &data.workspace->workspace.rootFolder;
    // Has to come before the batches and the first createFolder(), so that a refused document
    // leaves nothing behind. A depth of 256 passes, 257 does not.
    if (tree && folderDepth(*tree) > maxFolderDepth) {
        qCWarning(lcImportService).noquote()
            << "Refused a document whose folders nest deeper than" << maxFolderDepth << "levels";
        return Error { QString::fromLatin1(errorDomain), 1,
            QStringLiteral("The document nests folders more than %1 levels deep; nothing was "
                           "imported.")
                .arg(maxFolderDepth) };
    }

    // The boards' files are synced together once all are written, not one at a time; the lists
    // of a tree's many boards are written once, after them.
    SyncBatch batch;
    std::optional<BoardManager::ChangeBatch> changes;
    if (tree)
        changes.emplace(boardManager_);
    // Worked out only when called, so the dated folders are made just for board and folder
    // documents without a given path; a workspace makes its own. A given path is used as it is,
    // and an empty one means the top level, which differs from having none.
    const auto target = [&] {
        if (toPath)
            return *toPath;
        const QString dated = datedImportPath();
        ensureImportFoldersExist(dated);
        return dated;
    };
    switch (data.type) {
    case ExportType::board:
        if (data.board)
            importBoardAndOpen(*data.board, pictures, target());
        break;
    case ExportType::folder:
        if (data.folder)
            importFolder(*data.folder, pictures, target());
        break;
    case ExportType::workspace:
        if (data.workspace)
            importWorkspace(*data.workspace, pictures);
        break;
    }
    // Folder and workspace imports have already rebuilt the structure and set the highlights in
    // finishTreeImport(), so only a board import does it here.
    if (data.type == ExportType::board || !tree) {
        for (const QString& folderPath : importedFolderPaths_)
            uiManager_.expandAllParentFolders(folderPath);
        boardManager_.rebuildAndPersistFolderStructure();
        highlight(importedBoardIds_, importedFolderPaths_);
    }
    // Ends the change batch explicitly, before the files are synced, instead of leaving it to the
    // end of the function.
    changes.reset();
    // Unlike the refusals above, this error comes after the boards were created. They stay in the
    // explorer; the message only warns that they may not be on disk yet.
    if (const Expected<void> synced = batch.finish(); !synced) {
        qCWarning(lcImportService).noquote()
            << "The imported boards could not be synced to disk:" << synced.error().message;
        return Error { QString::fromLatin1(errorDomain), 2,
            QStringLiteral("The imported boards may not survive a power cut: %1")
                .arg(synced.error().message) };
    }
    return {};
}

void ImportService::ensureImportFoldersExist(const QString& path)
{
    if (!boardManager_.getSubfolders(QString()).contains(importRootFolder)) {
        qCDebug(lcImportService).noquote()
            << QStringLiteral("Creating root import folder '%1'").arg(importRootFolder);
        boardManager_.createFolder(importRootFolder, QString());
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    // "Imports/Import 03-07 09:05" splits into the parent and the dated folder. For a path with
    // another number of parts only the root folder is ensured.
    if (parts.size() == 2) {
        qCDebug(lcImportService).noquote()
            << QStringLiteral("Creating timestamped import folder '%1'").arg(parts[1]);
        boardManager_.createFolder(parts[1], parts[0]);
    }
}

// firstFreeName() is given a test for names that are taken, hence the negation.
QString ImportService::freeBoardName(const QString& wanted, const QString& folderPath) const
{
    return ExplorerUtils::firstFreeName(wanted,
        [&](const QString& name) { return !boardManager_.isNameAvailable(name, folderPath); });
}

QString ImportService::freeFolderName(const QString& wanted, const QString& parentPath)
{
    return ExplorerUtils::firstFreeName(wanted, [&](const QString& name) {
        // Case is ignored, so "photos" counts as taken where "Photos" exists.
        return boardManager_.getSubfolders(parentPath).contains(name, Qt::CaseInsensitive);
    });
}

// The order is fixed: the board must exist before its pictures are stored under its id, and the
// pictures must be stored before the state is saved, because storing them can change the ids the
// state refers to.
std::optional<Board> ImportService::importBoard(
    const BoardExportData& data, const SharedImages& images, const QString& intoPath)
{
    const QString name = freeBoardName(sanitizedName(data.board.name), intoPath);
    // No board means no result, and nothing of its pictures or state is stored; a tree import
    // carries on with the next board.
    const std::optional<Board> board = boardManager_.createBoard(joined(intoPath, name));
    if (!board)
        return std::nullopt;
    // A copy, as the document is read-only and the picture ids are rewritten in it.
    BoardState state = data.state;
    itemsLeftOut_ += state.itemsLeftOut;
    storeImages(data, images, *board, state);
    if (const Expected<void> saved = boardManager_.saveStoredState(state, board->id); !saved) {
        qCWarning(lcImportService).noquote()
            << QStringLiteral("Failed to save the imported board %1: %2")
                   .arg(uuidString(board->id), saved.error().message);
    }
    return board;
}

// Goes from the document's image id through its hash to the prepared picture. If the image "a" is
// stored as "b", each item of this board showing "a" is switched to "b"; otherwise it would refer
// to an id under which nothing was stored.
void ImportService::storeImages(
    const BoardExportData& data, const SharedImages& images, const Board& board, BoardState& state)
{
    for (const auto& [imageId, hash] : data.imageHashes) {
        // Finds nothing either when the document lacks the picture or when prepareDocument()
        // dropped it.
        const auto picture = images.find(hash);
        if (picture == images.end()) {
            // Its items go when the board opens, as they show nothing.
            ++picturesLeftOut_;
            continue;
        }
        const QString storedId
            = ImageCache::shared().storePrepared(picture->second, board.id, pictureFiles_);
        if (storedId == imageId)
            continue;
        qCDebug(lcImportService).noquote()
            << QStringLiteral("Image ID changed during import: %1 -> %2").arg(imageId, storedId);
        for (SerializableAnnotation& annotation : state.annotations) {
            if (annotation.backgroundImageID == imageId)
                annotation.backgroundImageID = storedId;
        }
    }
}

void ImportService::importBoardAndOpen(
    const BoardExportData& data, const SharedImages& images, const QString& intoPath)
{
    qCDebug(lcImportService) << "Importing a board";
    const std::optional<Board> board = importBoard(data, images, intoPath);
    if (!board)
        return;
    // Noted for the highlighting at the end of importPrepared().
    importedBoardIds_.insert(board->id);
    openBoard_.switchBoard(board->id);
    uiManager_.setNavigationFocus(*board);
}

void ImportService::importBoardsOf(const FolderExportData::ExportedFolder& folder,
    const QString& path, const SharedImages& images, Tracked& tracked)
{
    for (const BoardExportData& data : folder.boards) {
        // A board that could not be created is passed over and not highlighted; the others still
        // follow.
        if (const std::optional<Board> board = importBoard(data, images, path))
            tracked.boardIds.insert(board->id);
    }
}

// For a root with sub-folders A, holding A1, and B, the order is root, A, A1, B. A folder is taken
// from the stack before its sub-folders are pushed, so a parent is always created ahead of its
// children.
void ImportService::placeFolderTree(const FolderExportData::ExportedFolder& folder,
    const QString& name, const QString& parentPath, const SharedImages& images, Tracked& tracked)
{
    struct Pending {
        const FolderExportData::ExportedFolder* folder;
        QString name;
        QString parentPath;
    };
    std::vector<Pending> stack { { &folder, name, parentPath } };
    while (!stack.empty()) {
        // Moved out before pop_back() destroys the entry; the pushes below may also reallocate the
        // stack.
        const Pending current = std::move(stack.back());
        stack.pop_back();
        const QString path = joined(current.parentPath, current.name);
        boardManager_.createFolder(current.name, current.parentPath);
        tracked.folderPaths.insert(path);
        importBoardsOf(*current.folder, path, images, tracked);
        // Reversed, so that the first sub-folder is taken next: depth first, in document order.
        const auto& subfolders = current.folder->subfolders;
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub)
            stack.push_back({ &*sub, folderNameFrom(sub->name), path });
    }
}

void ImportService::importFolder(
    const FolderExportData& data, const SharedImages& images, const QString& intoPath)
{
    // Cleaned first, then numbered: "A/B" becomes "A-B", and only that form can be compared with
    // the folders already there.
    const QString name = freeFolderName(folderNameFrom(data.folder.name), intoPath);
    qCDebug(lcImportService) << "Importing a folder";
    Tracked tracked;
    placeFolderTree(data.folder, name, intoPath, images, tracked);
    finishTreeImport(tracked);
}

void ImportService::importWorkspace(const WorkspaceExportData& data, const SharedImages& images)
{
    // Read once and reused, since a second reading could fall into the next minute and name
    // another folder.
    const QString importPath = datedImportPath();
    const QString name = folderNameFrom(data.workspace.name);
    boardManager_.createFolder(importRootFolder, QString());
    // Skips "Imports" and the slash, leaving the dated folder's own name.
    boardManager_.createFolder(importPath.mid(importRootFolder.size() + 1), importRootFolder);
    Tracked tracked;
    // The dated folder is tracked too, so it is highlighted along with the folders placed in it.
    tracked.folderPaths.insert(importPath);
    placeFolderTree(data.workspace.rootFolder, name, importPath, images, tracked);
    finishTreeImport(tracked);
    qCInfo(lcImportService) << "Imported a workspace";
}

void ImportService::finishTreeImport(const Tracked& tracked)
{
    qCInfo(lcImportService).noquote()
        << "Before structure rebuild - Boards to highlight:" << listed(tracked.boardIds);
    qCInfo(lcImportService).noquote()
        << "Before structure rebuild - Folders to highlight:" << tracked.folderPaths.size();
    boardManager_.rebuildAndPersistFolderStructure();
    // Starts from the folders already expanded, so these stay open.
    std::set<QString> expanded = uiManager_.expandedFolders();
    for (const QString& path : tracked.folderPaths) {
        QString running;
        // Each level of the path is added, as a folder shows only when its parents are open:
        // "Imports/X/A" adds "Imports", "Imports/X" and "Imports/X/A".
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            running = joined(running, part);
            expanded.insert(running);
        }
    }
    uiManager_.setExpandedFolders(std::move(expanded));
    qCInfo(lcImportService).noquote()
        << "After structure rebuild - Boards to highlight:" << listed(tracked.boardIds);
    qCInfo(lcImportService).noquote()
        << "After structure rebuild - Folders to highlight:" << tracked.folderPaths.size();
    highlight(tracked.boardIds, tracked.folderPaths);
}

// Folders are entered by path and boards by the text of their id, together in one set.
void ImportService::highlight(const std::set<QUuid>& boardIds, const std::set<QString>& folderPaths)
{
    std::set<QString> items = folderPaths;
    for (const QUuid& id : boardIds)
        items.insert(uuidString(id));
    uiManager_.setRecentlyImportedItems(std::move(items));
}
