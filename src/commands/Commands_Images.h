#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "models/ExportOptions.h"

#include <QImage>
#include <QObject>
#include <QRectF>

#include <memory>

class AnnotationManager;
class CommandPalettePages;
class CommandRegistry;
class FileDialogs;

// Backs out of the current mode one step: closes a shown palette, else leaves colour picking,
// else clears the selection. Text being edited is the text editor's to end.
class EscapeCommand final : public DescribedCommand {
public:
    // Without a palette there is none to close.
    EscapeCommand(AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    CommandPalettePages* commandPaletteManager_;
};

// The one way a picture from outside becomes an item: the InsertImage call, run like any
// command (it is invisible, so it joins no recent commands), places it through
// executeWithImage(). Run by id it does nothing.
class InsertImageCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                 public CommandTaking<InsertImage> {
public:
    explicit InsertImageCommand(AnnotationManager& annotationManager);
    using CommandWithoutPlainRun::execute;
    void execute(const InsertImage& call) override { executeWithImage(call.picture, call.rect); }
    // Places the picture in the canvas rectangle as a new item on top of the board, selected
    // alone, with the move tool (a gesture under way keeps its selection and tool). Nothing
    // without an open board.
    void executeWithImage(const PreparedPicture& picture, const QRectF& rect);

private:
    AnnotationManager& annotationManager_;
};

// Registered so that shortcuts and macros may name it; changes nothing.
class UpdateImageOpacityCommand final : public CommandWithoutPlainRun<DescribedCommand> {
public:
    UpdateImageOpacityCommand();
};

// Renders the selection into a picture and asks where to save it as PNG. The file is written
// off the main thread and atomically: a failed write keeps any earlier file whole and tells the
// user.
class ExportToPNGCommand final : public DescribedCommand, public CommandTaking<ExportSelection> {
public:
    ExportToPNGCommand(AnnotationManager& annotationManager, FileDialogs* fileDialogs);
    void execute(const ExportSelection& call) override { execute(call.options); }
    // Padding 40, a clear background, scale 1.
    void execute() override;
    void execute(const ExportOptions& options);

    // "Lumivo 2025-03-07_14-05-09.png" for that moment in local time.
    static QString generateTimestampFilename(
        const QString& base, const QString& extension, const QDateTime& now);

private:
    void save(const QImage& image);

    AnnotationManager& annotationManager_;
    FileDialogs* fileDialogs_;
    QObject context_; // ends the rendering's and the write's follow-ups with the command
};

// Asks for picture files and places each at its own size, centred on the overlay, through
// "insert_image". Pictures are read and made ready off the main thread within the picture limits;
// a file that cannot be read is left out and the user told.
class ImportImageCommand final : public DescribedCommand,
                                 public CommandTaking<ImportImageFiles>,
                                 public CommandTaking<ImportPicture> {
public:
    ImportImageCommand(
        AnnotationManager& annotationManager, CommandRegistry& registry, FileDialogs* fileDialogs);
    // The dialog's filter: a pattern for every format the picture reader takes, matching the
    // extension in any letter case.
    static QString imageNameFilter();
    void execute() override;
    void execute(const ImportImageFiles& call) override { importFiles(call.paths); }
    void execute(const ImportPicture& call) override { importImage(call.picture); }
    // Inserts one picture centred on the overlay window; nothing without one.
    void importImage(const PreparedPicture& picture);
    // Reads the files off the main thread, one after another, and inserts those that read, in
    // order, on the board open now (PendingPictures); those that do not are told together.
    void importFiles(const QStringList& paths);

private:
    struct Refusals;
    void importNext(QStringList paths, std::shared_ptr<Refusals> refusals);

    AnnotationManager& annotationManager_;
    CommandRegistry& registry_;
    FileDialogs* fileDialogs_;
    QObject context_;
};
