#pragma once

#include "appstate/ExportData.h"
#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "platform/Error.h"
#include "store/ImportService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class AnnotationManager;
class BoardManager;
class Clock;
class CommandPalettePages;
class CommandRegistry;
class FileDialogs;
class UIManager;

// What a written document held and cost: the bytes of its pictures and of the file.
struct DocumentWriteResult {
    qint64 imageBytes = 0;
    qint64 fileBytes = 0;
};

// Compresses the payload into a lumidoc document and writes it atomically, off the main thread;
// `done` runs on the context's thread with what was written, or the error. A failed write keeps
// any earlier file at the path whole.
void writeDocument(QObject* context, SharedImagesExportData payload, const QString& path,
    std::function<void(const Expected<DocumentWriteResult>&)> done);
// The file name proposed for an item: its name with every "/" and control character turned
// into "-", and ".lumidoc".
QString proposedDocumentName(const QString& name);
// The boards of a folder record and of all its sub-folders, counted without recursion.
int countBoards(const FolderExportData::ExportedFolder& folder);

// Writes the open board, any board, or a folder with all its sub-folders, as a lumidoc document
// the user names. What the user sees is written: the open board's pending changes first.
// A board whose state cannot be read is named to the user; a document that cannot be written
// is logged and told to the user.
class SaveAsCommand final : public DescribedCommand,
                            public CommandTaking<ExportBoard>,
                            public CommandTaking<ExportFolder> {
public:
    SaveAsCommand(AnnotationManager& annotationManager, BoardManager& boardManager,
        UIManager& uiManager, FileDialogs* fileDialogs);
    void execute(const ExportBoard& call) override { exportBoard(call.board); }
    void execute(const ExportFolder& call) override { exportFolder(call.path, call.name); }
    // The open board; "No active board to export" in the log without one.
    void execute() override;
    void exportBoard(const Board& board);
    void exportFolder(const QString& path, const QString& name);

private:
    void chooseAndWrite(const QString& proposedName, SharedImagesExportData payload,
        std::function<void(const Expected<DocumentWriteResult>&, const QString&)> written);
    void reportFailure(const QString& what, const QString& path, const Error& error);

    AnnotationManager& annotationManager_;
    BoardManager& boardManager_;
    FileDialogs* fileDialogs_;
    QObject context_;
};

// Writes every board and folder as one lumidoc document; the workspace takes the file's name.
// The overlay is hidden while its dialog is open.
class SaveWorkspaceAsCommand final : public DescribedCommand, public CommandTaking<SaveWorkspace> {
public:
    SaveWorkspaceAsCommand(
        AnnotationManager& annotationManager, BoardManager& boardManager, FileDialogs* fileDialogs);
    void execute(const SaveWorkspace&) override { execute(); }
    void execute() override;

private:
    AnnotationManager& annotationManager_;
    BoardManager& boardManager_;
    FileDialogs* fileDialogs_;
    QObject context_;
};

// Asks for one document (either extension of DocumentFile::extensions()) and imports it into
// "Imports/Import <MM-dd HH:mm>". Documents dropped on the canvas come in the same way. The file
// is read and decoded off the main thread; a document that cannot be read or imported changes
// nothing, is logged and told to the user ("Failed to open file: " and why).
class OpenBoardOrFolderCommand final : public DescribedCommand {
public:
    // The dialog's filter: every document extension.
    static QString openFilter();

    OpenBoardOrFolderCommand(UIManager& uiManager, AnnotationManager& annotationManager,
        BoardManager& boardManager, FileDialogs* fileDialogs, const Clock& clock);
    void execute() override;
    // Reads and imports the document; `done` (if any) runs once it is imported or refused.
    void importFile(const QString& path, std::function<void(bool)> done = {});
    // Imports the documents one after another, in order, each as importFile() does; `done` (if
    // any) runs once the last is imported or refused.
    void importFiles(QStringList paths, std::function<void()> done = {});

    // Finds "open_board_or_folder" in the registry and imports the documents through it.
    // Returns false, importing nothing, when the registry has no such command.
    static bool importThroughRegistry(
        const CommandRegistry& registry, const QStringList& paths, std::function<void()> done);

private:
    AnnotationManager& annotationManager_;
    FileDialogs* fileDialogs_;
    ImportService importService_;
    QObject context_;
};

// Imports the onboarding document into the root of the explorer, then shows each board it
// created in turn, fits its content to the screen and saves it (one board every few
// milliseconds, never blocking the main thread), and ends on the new board "1. Welcome!" when
// there is one.
class ImportOnboardingCommand final : public DescribedCommand {
public:
    // Where the document is looked for, in order: the program's own resource first.
    static QStringList defaultSearchList();

    ImportOnboardingCommand(BoardManager& boardManager, UIManager& uiManager,
        AnnotationManager& annotationManager, CommandPalettePages* commandPalette,
        const Clock& clock, QStringList searchList = defaultSearchList());
    void execute() override;
    // True when a document was imported; the fitting then goes on.
    bool importOnboarding();
    // Whether boards are still being fitted.
    bool isFitting() const { return !pending_.empty() || fitting_; }

private:
    void fitNext();

    BoardManager& boardManager_;
    UIManager& uiManager_;
    AnnotationManager& annotationManager_;
    CommandPalettePages* commandPalette_;
    const Clock& clock_;
    QStringList searchList_;
    std::vector<Board> pending_;
    std::vector<Board> imported_;
    bool fitting_ = false;
    QObject context_;
};
