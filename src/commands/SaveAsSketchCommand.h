#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "commands/SketchArchive.h"
#include "commands/SketchLayers.h"
#include "platform/Error.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class AnnotationManager;
class BoardManager;
class FileDialogs;
struct Annotation;
struct Board;

// Saves the open board, or a board or folder of boards, as a design-tool document: the files
// are built in memory (switching the canvas to each board in turn), the user picks the file in
// a dialog with the overlay hidden, and the archive is written atomically off the main thread.
// A cancelled dialog leaves nothing behind; a failed write keeps an earlier file whole and
// tells the user.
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

    // The documents the exports offer to save; an Error when they cannot be built.
    Expected<SketchPackage> buildBoardPackage(const Board& board);
    Expected<SketchPackage> buildFolderPackage(const QString& path, const QString& name);

    // "<name>-debug.sketch" with "/" and control characters of the name made "-".
    static QString proposedFileName(const QString& name, const QString& suffix);

    // Replaces how the archive is written (tests make it fail).
    void setArchiveWriter(ArchiveWriter writer) { archiveWriter_ = std::move(writer); }

private:
    struct PictureCache;

    // Opens the board and gives its items but the move and eraser tools' ones.
    std::vector<Annotation> takeAnnotations(const Board& board);
    // Adds the pictures of the snips to the package; gives their item → picture name map.
    SketchLayers::ImageMap exportPictures(
        const std::vector<Annotation>& annotations, SketchPackage& package, PictureCache& cache);
    std::optional<QRectF> windowRect() const;
    void offer(SketchPackage package, const QString& proposedName, const QString& successLine);

    AnnotationManager& annotationManager_;
    BoardManager& boardManager_;
    FileDialogs* fileDialogs_;
    ArchiveWriter archiveWriter_;
    QObject context_; // ends the write's follow-up with the command
};
