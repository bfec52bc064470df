/*
 * Gives tests a set of store objects working on files in a private home, plus builders for export
 * records. The static helpers make pictures, boards and folders as plain data, while the const
 * lookups read the board manager back as full paths that a test can compare. The clock and
 * persistence are shared by the objects built on them, and the image cache is reset around each
 * test because it outlives the fixture.
 */
#pragma once

#include "appstate/ExportData.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "appstate/StatePersistence.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerPeers.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"
#include "support/RecordingOpenBoard.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>

#include <memory>
#include <vector>

// A board store on the persistence object's files in a private home, with the explorer state.
class StoreOnDisk : public TempHomeTest {
protected:
    StoreOnDisk() { ImageCache::shared().resetForTesting(); }
    ~StoreOnDisk() override
    {
        // The destructor body runs before any member or base is destroyed, so the persistence
        // object and the home still exist here.
        persistence.flush();
        ImageCache::shared().resetForTesting();
    }

    static QImage picture(QRgb colour, int width = 6, int height = 4)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    static QByteArray pngOf(const QImage& image)
    {
        return ImageHandler::convertToPreferredFormat(image).value();
    }
    // A board record whose one snip shows the picture under the image id.
    static BoardExportData boardWithPicture(
        const QString& name, const QString& imageId, const QString& hash)
    {
        BoardExportData data;
        data.board.name = name;
        SerializableAnnotation snip;
        // Each call makes a new id, so two records built from the same arguments still hold
        // different snips.
        snip.id = QUuid::createUuid();
        snip.type = QStringLiteral("snip");
        snip.points = { { 0, 0 } };
        snip.bounds = QRectF(10, 10, 60, 40);
        snip.fontWeight = QStringLiteral("regular");
        snip.backgroundImageID = imageId;
        snip.name = QStringLiteral("Image 1");
        data.state.annotations = { snip };
        // The key has to equal the snip's backgroundImageID to tie the two together; the hash is
        // stored as given, without a check against any picture.
        data.imageHashes[imageId] = hash;
        return data;
    }
    static BoardExportData plainBoard(const QString& name)
    {
        BoardExportData data;
        data.board.name = name;
        return data;
    }
    static FolderExportData::ExportedFolder folderRecord(const QString& name,
        std::vector<BoardExportData> boards = {},
        std::vector<FolderExportData::ExportedFolder> subfolders = {})
    {
        FolderExportData::ExportedFolder folder;
        folder.name = name;
        // The path is the bare name even for a record nested in another: "B" passed as a subfolder
        // of "A" keeps the path "B", not "A/B".
        folder.path = name;
        folder.boards = std::move(boards);
        folder.subfolders = std::move(subfolders);
        return folder;
    }

    std::optional<Board> boardNamed(const QString& fullPath) const
    {
        for (const Board& board : boards->boards()) {
            if (board.fullPath() == fullPath)
                return board;
        }
        return std::nullopt;
    }
    QStringList boardPaths() const
    {
        QStringList paths;
        for (const Board& board : boards->boards())
            paths << board.fullPath();
        // Sorting makes comparisons independent of the manager's order; duplicates stay in the
        // list.
        paths.sort();
        return paths;
    }
    QStringList folderPaths() const
    {
        QStringList paths;
        for (const Folder& folder : boards->folders())
            paths << folder.fullPath();
        paths.sort();
        return paths;
    }

    // Members are built in the order declared and destroyed in reverse, so the clock must stand
    // before persistence, boards and ui, which take it.
    ManualClock clock { QDateTime(QDate(2026, 12, 2), QTime(17, 40)), 1000 };
    StatePersistence persistence { clock };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UndoManager undoManager;
    std::unique_ptr<BoardManager> boards = std::make_unique<BoardManager>(
        undoManager, std::make_shared<PersistedBoardLists>(persistence), defaults, clock);
    UIManager ui { clock };
    RecordingOpenBoard canvas;
};
