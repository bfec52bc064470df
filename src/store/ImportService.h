#pragma once

#include "appstate/ExportData.h"
#include "appstate/PreparedPicture.h"
#include "models/Board.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <set>

class BoardManager;
class Clock;
class OpenBoard;
class SerialQueue;
class UIManager;

// Turns a lumidoc document into boards and folders of the board explorer. A board document
// lands in `toPath`, or in "Imports/Import <MM-dd HH:mm>" without one, and is opened and focused;
// a folder document the same way as one new folder (its name numbered where a folder of the
// target has it); a workspace always in "Imports/Import <MM-dd HH:mm>/<its name>". What was
// imported is expanded and highlighted.
//
// A document is untrusted: every name from it has "/" replaced by "-" and control characters
// dropped (a folder or workspace left blank is named "Folder"), folder trees deeper than
// maxFolderDepth are refused before anything is created, pictures are decoded within the
// picture limits and stored under their content id, and image ids are never used as paths.
// Pictures that do not decode are skipped and their items keep their id. The document is read
// and its pictures made ready (decoded, converted, hashed) by readDocument() or
// prepareDocument(), on any thread; the rest runs on the main thread.
class ImportService {
public:
    static constexpr int maxFolderDepth = 256;
    static constexpr const char* errorDomain = "ImportService";
    static inline const QString importRootFolder = QStringLiteral("Imports");

    // A decoded document with its pictures made ready, by their key in the document (those that
    // do not decode are left out, logged).
    struct PreparedDocument {
        SharedImagesExportData payload;
        std::map<QString, PreparedPicture> pictures;
    };

    ImportService(
        UIManager& uiManager, BoardManager& boardManager, OpenBoard& openBoard, const Clock& clock);

    // The serial queue the pictures' files are written on, behind the stored state's other
    // writes; without one they are written at once.
    void setPictureFileQueue(SerialQueue* queue) { pictureFiles_ = queue; }

    // Any thread: the document read and decoded, its pictures made ready; the error (meant for
    // the user) of reading or decoding it.
    static Expected<PreparedDocument> readDocument(const QString& path);
    static PreparedDocument prepareDocument(SharedImagesExportData payload);

    // Reads, decodes and imports the document here and now; the error (meant for the user) of
    // reading or decoding it, or of a tree nested too deep, when nothing was imported.
    Expected<void> importFromFile(
        const QString& path, const std::optional<QString>& toPath = std::nullopt);
    // Imports a decoded document, making its pictures ready here and now.
    Expected<void> importPayload(
        const SharedImagesExportData& payload, const std::optional<QString>& toPath = std::nullopt);
    // Imports a document made ready by readDocument() or prepareDocument().
    Expected<void> importPrepared(
        const PreparedDocument& document, const std::optional<QString>& toPath = std::nullopt);

    // How many items of the document imported last could not be read (they lie beyond the
    // coordinate range) and were left out of its boards: for the caller to tell.
    std::size_t itemsLeftOut() const { return itemsLeftOut_; }
    // How many pictures of its boards could not be read (their bytes do not decode, or the
    // document does not hold them) and were left out, with the items that show them.
    std::size_t picturesLeftOut() const { return picturesLeftOut_; }

    // "Imports/Import <MM-dd HH:mm>" for the clock's current local time.
    QString datedImportPath() const;
    // The name as it may be used: each "/" replaced by "-", control characters dropped.
    static QString sanitizedName(const QString& name);
    // How many folder levels deep the tree goes (a folder without sub-folders is 1), without
    // recursion; stops counting past maxFolderDepth.
    static int folderDepth(const FolderExportData::ExportedFolder& folder);

private:
    using SharedImages = std::map<QString, PreparedPicture>;
    struct Tracked {
        std::set<QUuid> boardIds;
        std::set<QString> folderPaths;
    };

    void ensureImportFoldersExist(const QString& path);
    QString freeBoardName(const QString& wanted, const QString& folderPath) const;
    QString freeFolderName(const QString& wanted, const QString& parentPath);
    std::optional<Board> importBoard(
        const BoardExportData& data, const SharedImages& images, const QString& intoPath);
    void importBoardAndOpen(
        const BoardExportData& data, const SharedImages& images, const QString& intoPath);
    void storeImages(const BoardExportData& data, const SharedImages& images, const Board& board,
        BoardState& state);
    // The folder under the name into the parent; then its boards, then its sub-folders, walked
    // depth first with an explicit stack.
    void placeFolderTree(const FolderExportData::ExportedFolder& folder, const QString& name,
        const QString& parentPath, const SharedImages& images, Tracked& tracked);
    void importBoardsOf(const FolderExportData::ExportedFolder& folder, const QString& path,
        const SharedImages& images, Tracked& tracked);
    void importFolder(
        const FolderExportData& data, const SharedImages& images, const QString& intoPath);
    void importWorkspace(const WorkspaceExportData& data, const SharedImages& images);
    void finishTreeImport(const Tracked& tracked);
    void highlight(const std::set<QUuid>& boardIds, const std::set<QString>& folderPaths);

    UIManager& uiManager_;
    BoardManager& boardManager_;
    OpenBoard& openBoard_;
    const Clock& clock_;
    SerialQueue* pictureFiles_ = nullptr;
    std::set<QUuid> importedBoardIds_;
    std::set<QString> importedFolderPaths_;
    std::size_t itemsLeftOut_ = 0;
    std::size_t picturesLeftOut_ = 0;
};
