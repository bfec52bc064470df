#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "commands/SketchArchive.h"
#include "commands/SketchDocument.h"
#include "commands/SketchLayers.h"
#include "models/Annotation.h"
#include "models/Board.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class AnnotationManager;
class BoardManager;
class FileDialogs;

// Saves the open board, or a board or folder of boards, as a design-tool document: each board's
// items are taken on the main thread (switching the canvas to each board in turn), the files are
// built from them in memory off the main thread, then the user picks the file in a dialog with
// the overlay hidden, and the archive is written atomically off the main thread. A cancelled
// dialog leaves nothing behind; a failed write keeps an earlier file whole and tells the user.
class SaveAsSketchCommand final : public DescribedCommand,
                                  public CommandTaking<ExportBoardToSketch>,
                                  public CommandTaking<ExportFolderToSketch> {
public:
    using ArchiveWriter = std::function<Expected<void>(const QString&, const SketchPackage&)>;

    SaveAsSketchCommand(
        AnnotationManager& annotationManager, BoardManager& boardManager, FileDialogs* fileDialogs);
    void execute(const ExportBoardToSketch& call) override { exportBoardToSketch(call.board); }
    void execute(const ExportFolderToSketch& call) override
    {
        exportFolderToSketch(call.path, call.name);
    }

    // Exports the open board; nothing but a log line without one.
    void execute() override;
    void exportBoardToSketch(const Board& board);
    // Every board of the folder and its sub-folders, one page each, in the folder's order.
    void exportFolderToSketch(const QString& path, const QString& name);

    // The documents the exports offer to save, built here and now; an Error when they cannot be
    // built.
    Expected<SketchPackage> buildBoardPackage(const Board& board);
    Expected<SketchPackage> buildFolderPackage(const QString& path, const QString& name);

    // "<name>-debug.sketch" with "/" and control characters of the name made "-".
    static QString proposedFileName(const QString& name, const QString& suffix);

    // Replaces how the archive is written (tests make it fail).
    void setArchiveWriter(ArchiveWriter writer) { archiveWriter_ = std::move(writer); }

private:
    struct PictureCache;
    // What one page is built from, taken on the main thread.
    struct PageSource {
        SketchDocument::PageInfo page;
        std::vector<Annotation> annotations; // pictures not held yet are read from the board's
        QUuid boardId;
        QRectF frame;
    };

    // Opens the board and gives its items but the move and eraser tools' ones.
    std::vector<Annotation> takeAnnotations(const Board& board);
    PageSource boardPage(const Board& board);
    std::vector<PageSource> folderPages(const QList<Board>& boards);
    // Any thread: the document of the pages, its preview named after the name.
    static Expected<SketchPackage> buildPackage(
        const std::vector<PageSource>& sources, const QString& previewName);
    // Adds the pictures of the snips to the package; gives their item → picture name map.
    static SketchLayers::ImageMap exportPictures(
        const std::vector<Annotation>& annotations, SketchPackage& package, PictureCache& cache);
    // Builds the document off the main thread and offers it to be saved once it is ready.
    void offerWhenBuilt(std::vector<PageSource> pages, const QString& name,
        const QString& proposedName, const QString& successLine, const QString& failureLine);
    std::optional<QRectF> windowRect() const;
    void offer(SketchPackage package, const QString& proposedName, const QString& successLine);

    AnnotationManager& annotationManager_;
    BoardManager& boardManager_;
    FileDialogs* fileDialogs_;
    ArchiveWriter archiveWriter_;
    QObject context_; // ends the write's follow-up with the command
};
