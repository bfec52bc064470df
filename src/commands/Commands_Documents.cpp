/*
 * Carries boards, folders and the workspace out to document files and back in, plus the onboarding
 * import. An export first collects its data into a payload, asks for a path, then hands the
 * payload to a worker task; the outcome returns to the command's own context object, where logging
 * and user warnings happen. An import goes the same way round: a worker reads the document, and
 * the context's thread puts it into the stores. The onboarding import instead reads its file in
 * one blocking call and then works through its new boards with short timers. File dialogs may be
 * null, and each path that needs one checks first.
 */
#include "commands/Commands_Documents.h"

#include "appstate/DocumentFile.h"
#include "commands/CommandRegistry.h"
#include "commands/FileDialogs.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "platform/Logging.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/ExplorerItem.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"

#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <utility>

// One category per command, so the log of each can be filtered on its own. The category is also
// passed to logStatistics(), which serves two of them.
Q_LOGGING_CATEGORY(lcSaveAs, "app.lumivo.SaveAsCommand")
Q_LOGGING_CATEGORY(lcSaveWorkspace, "app.lumivo.SaveWorkspaceCommand")
Q_LOGGING_CATEGORY(lcOpenDocument, "app.lumivo.OpenBoardOrFolderCommand")
Q_LOGGING_CATEGORY(lcOnboarding, "app.lumivo.ImportOnboardingCommand")

namespace {

const QString documentTitle = QStringLiteral("Lumivo documents (*.lumidoc)");
// Held without the dot, as the save dialogs are given it; proposedDocumentName() puts the dot in
// itself.
const QString documentSuffix = QStringLiteral("lumidoc");
// Between the steps of fitting the onboarding boards: the canvas shows each board first.
constexpr int fitStepMs = 10;

// Takes the category as a parameter, so a folder export and a workspace export each log under
// their own name.
void logStatistics(const QLoggingCategory& category, const DocumentWriteResult& written,
    const FolderExportData::ExportedFolder& folder)
{
    // The share of the picture bytes that the file saves: 2000 picture bytes in a file of 500 give
    // 1500 / 2000, logged as "75.0%". The value is negative when the file is larger than its
    // pictures. The division is done in double, so a document without pictures gives an infinite
    // value instead of an integer division by zero, and the isfinite() test below then prints it
    // without a decimal format.
    const double reduction = std::round(
        double(written.imageBytes - written.fileBytes) / double(written.imageBytes) * 100.0);
    qCInfo(category).noquote() << QStringLiteral("  - Size reduction: %1%")
                                      .arg(std::isfinite(reduction)
                                              ? QString::number(reduction, 'f', 1)
                                              : QString::number(reduction));
    // Whole kilobytes, rounded down: 1535 bytes are logged as 1KB.
    qCInfo(category).noquote()
        << QStringLiteral("  - Original size: %1KB").arg(written.imageBytes / 1024);
    qCInfo(category).noquote()
        << QStringLiteral("  - Compressed size: %1KB").arg(written.fileBytes / 1024);
    qCInfo(category).noquote() << QStringLiteral("  - Total boards: %1").arg(countBoards(folder));
}

// Quotes full paths rather than bare names, so that boards of the same name in different folders
// can be told apart in the warning.
QString namesOf(const std::vector<Board>& boards)
{
    QStringList names;
    for (const Board& board : boards)
        names << QLatin1Char('"') + board.fullPath() + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

} // namespace

// ---- Writing documents ----

void writeDocument(QObject* context, SharedImagesExportData payload, const QString& path,
    std::function<void(const Expected<DocumentWriteResult>&)> done)
{
    // The payload is moved into the task, so the caller's thread does not copy its pictures again.
    // The continuation is bound to the context: it runs on that object's thread, and does not run
    // at all once the object is destroyed. That is why the commands pass their own context_ member
    // and may use `this` in `done`.
    QtConcurrent::run([payload = std::move(payload),
                          path]() mutable -> Expected<DocumentWriteResult> {
        DocumentWriteResult result;
        // Must be summed before the write, which moves the payload away and leaves no pictures to
        // count.
        for (const auto& [key, bytes] : payload.sharedImages)
            result.imageBytes += bytes.size();
        const Expected<qint64> written = DocumentFile::write(path, std::move(payload));
        if (!written)
            return written.error();
        result.fileBytes = *written;
        return result;
    }).then(context, std::move(done));
}

QString proposedDocumentName(const QString& name)
{
    QString cleaned = name;
    // Changes characters in place, one for one, so the length stays the same: "Plan/2024" becomes
    // "Plan-2024.lumidoc". A slash left in would make the dialog take the first part as a folder.
    for (QChar& c : cleaned) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    return cleaned + QLatin1Char('.') + documentSuffix;
}

int countBoards(const FolderExportData::ExportedFolder& folder)
{
    int count = 0;
    // Holds pointers into the caller's record, which stay valid because nothing here changes it.
    // The visiting order does not matter for a sum: a folder with 2 boards and one sub-folder with
    // 3 gives 5, however deep the nesting goes.
    std::vector<const FolderExportData::ExportedFolder*> stack { &folder };
    while (!stack.empty()) {
        const FolderExportData::ExportedFolder* current = stack.back();
        stack.pop_back();
        count += int(current->boards.size());
        for (const FolderExportData::ExportedFolder& sub : current->subfolders)
            stack.push_back(&sub);
    }
    return count;
}

// ---- SaveAsCommand ----

SaveAsCommand::SaveAsCommand(AnnotationManager& annotationManager, BoardManager& boardManager,
    UIManager& uiManager, FileDialogs* fileDialogs)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::saveAs, "Save As lumidoc File",
        "Save the current board or selected item as a lumidoc file", "square.and.arrow.up",
        CommandGroup::BoardManagement))
    , annotationManager_(annotationManager)
    , boardManager_(boardManager)
    , fileDialogs_(fileDialogs)
{
}

void SaveAsCommand::execute()
{
    qCDebug(lcSaveAs) << "Executing default save implementation for active board";
    const std::optional<QUuid> open = annotationManager_.currentBoardId();
    // An open id that the board manager no longer knows ends in the same branch as no open board
    // at all.
    const std::optional<Board> board = open ? boardManager_.getBoard(*open) : std::nullopt;
    if (!board) {
        qCCritical(lcSaveAs) << "No active board to export";
        return;
    }
    exportBoard(*board);
}

void SaveAsCommand::reportFailure(const QString& what, const QString& path, const Error& error)
{
    // The log gets the message passed through withoutUserFile(), while the user's warning below
    // names the full path. Keep the two apart when changing either text.
    qCCritical(lcSaveAs).noquote() << QStringLiteral("Failed to export %1: %2")
                                          .arg(what, Logging::withoutUserFile(error.message, path));
    // Both values go in with a single arg() call, so a "%2" that happens to be in the path is not
    // taken for a placeholder.
    emit annotationManager_.userWarning(
        QStringLiteral("The file %1 was not written: %2").arg(path, error.message));
}

// The shared second half of both exports. It returns as soon as the dialog is asked for; `written`
// runs later, after the worker has finished, and gets the chosen path along with the result so
// that the caller can name the file in its report.
void SaveAsCommand::chooseAndWrite(const QString& proposedName, SharedImagesExportData payload,
    std::function<void(const Expected<DocumentWriteResult>&, const QString&)> written)
{
    if (!fileDialogs_) {
        qCWarning(lcSaveAs) << "No file dialog to choose the document with";
        return;
    }
    fileDialogs_->chooseSaveFile(QStringLiteral("Save As lumidoc File"), proposedName,
        documentTitle, documentSuffix,
        [this, payload = std::move(payload), written = std::move(written)](const QString& path) {
            // The callback is not mutable, so the payload it holds is copied into the write and
            // not moved.
            writeDocument(&context_, payload, path,
                [written, path](
                    const Expected<DocumentWriteResult>& result) { written(result, path); });
        });
}

void SaveAsCommand::exportBoard(const Board& board)
{
    // Collected before the dialog is asked for, so the document holds the board as it was when the
    // command ran, not as it is when the user has picked a name. Not const, because its parts are
    // moved into the payload below.
    Expected<BoardCollectionResult> collected = boardManager_.collectBoardForExport(board);
    if (!collected) {
        qCCritical(lcSaveAs) << "Failed to collect board data for export";
        emit annotationManager_.userWarning(collected.error().message);
        return;
    }
    SharedImagesExportData payload;
    payload.sharedImages = std::move(collected->sharedImages);
    payload.exportData.type = ExportType::board;
    payload.exportData.board = std::move(collected->boardData);
    chooseAndWrite(proposedDocumentName(board.name), std::move(payload),
        [this](const Expected<DocumentWriteResult>& result, const QString& path) {
            if (!result) {
                reportFailure(QStringLiteral("board"), path, result.error());
                return;
            }
            qCInfo(lcSaveAs) << "Export successful";
        });
}

void SaveAsCommand::exportFolder(const QString& path, const QString& name)
{
    FolderCollectionResult collected = boardManager_.collectFolderHierarchy(path);
    // Unreadable boards do not stop the export: the user is told which ones are missing, and the
    // rest goes on to the dialog.
    if (!collected.leftOut.empty()) {
        emit annotationManager_.userWarning(
            QStringLiteral("These boards cannot be read and are left out of the document: %1")
                .arg(namesOf(collected.leftOut)));
    }
    SharedImagesExportData payload;
    payload.sharedImages = std::move(collected.sharedImages);
    payload.exportData.type = ExportType::folder;
    // The folder is copied here, since the record itself is moved into the callback below, where
    // logStatistics() counts its boards. Moving it here instead would leave that count with an
    // emptied folder.
    payload.exportData.folder = FolderExportData { collected.folder };
    chooseAndWrite(proposedDocumentName(name), std::move(payload),
        [this, folder = std::move(collected.folder)](
            const Expected<DocumentWriteResult>& result, const QString& written) {
            if (!result) {
                reportFailure(QStringLiteral("folder"), written, result.error());
                return;
            }
            qCInfo(lcSaveAs) << "Export successful:";
            logStatistics(lcSaveAs(), *result, folder);
        });
}

// ---- SaveWorkspaceAsCommand ----

SaveWorkspaceAsCommand::SaveWorkspaceAsCommand(
    AnnotationManager& annotationManager, BoardManager& boardManager, FileDialogs* fileDialogs)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::saveWorkspaceAs,
        "Save Workspace As lumidoc File", "Save entire workspace as a lumidoc file",
        "square.and.arrow.up.on.square", CommandGroup::BoardManagement))
    , annotationManager_(annotationManager)
    , boardManager_(boardManager)
    , fileDialogs_(fileDialogs)
{
}

void SaveWorkspaceAsCommand::execute()
{
    // Tested before anything is collected, so without a dialog the user gets no warning about
    // boards left out of a document that could not be made anyway.
    if (!fileDialogs_) {
        qCWarning(lcSaveWorkspace) << "No file dialog to choose the document with";
        return;
    }
    FolderCollectionResult collected = boardManager_.collectFolderHierarchy(QString());
    if (!collected.leftOut.empty()) {
        emit annotationManager_.userWarning(
            QStringLiteral("These boards cannot be read and are left out of the document: %1")
                .arg(namesOf(collected.leftOut)));
    }
    // The overlay is hidden while the dialog is open, and shown again however it ends.
    fileDialogs_->chooseSaveFileWithOverlayHidden(QStringLiteral("Save Workspace As lumidoc File"),
        QStringLiteral("workspace.lumidoc"), documentTitle, documentSuffix,
        [this, collected = std::move(collected)](const QString& path) {
            // The payload is built only now because the workspace's name comes from the chosen
            // file. Only the last suffix is cut off: "team.v2.lumidoc" gives the name "team.v2".
            const QString name = QFileInfo(path).completeBaseName();
            SharedImagesExportData payload;
            payload.sharedImages = collected.sharedImages;
            payload.exportData.type = ExportType::workspace;
            payload.exportData.workspace = WorkspaceExportData { { name, collected.folder } };
            // The folder is captured as a copy of its own, because the dialog's callback and what
            // it holds may be gone by the time the worker has finished.
            writeDocument(&context_, std::move(payload), path,
                [this, path, folder = collected.folder](
                    const Expected<DocumentWriteResult>& result) {
                    if (!result) {
                        qCCritical(lcSaveWorkspace).noquote()
                            << "Failed to export workspace:"
                            << Logging::withoutUserFile(result.error().message, path);
                        emit annotationManager_.userWarning(
                            QStringLiteral("The file %1 was not written: %2")
                                .arg(path, result.error().message));
                        return;
                    }
                    qCInfo(lcSaveWorkspace) << "Workspace export successful:";
                    logStatistics(lcSaveWorkspace(), *result, folder);
                });
        });
}

// ---- OpenBoardOrFolderCommand ----

QString OpenBoardOrFolderCommand::openFilter()
{
    // Built from the list that DocumentFile gives, so a new extension needs no change here.
    // Extensions "a" and "b" would give "Lumivo documents (*.a *.b)".
    QStringList patterns;
    for (const QString& extension : DocumentFile::extensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Lumivo documents (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// One import service is kept for all documents this command opens, and importFile() reads its
// left-out counts after each import. The onboarding import makes a fresh one for each attempt.
OpenBoardOrFolderCommand::OpenBoardOrFolderCommand(UIManager& uiManager,
    AnnotationManager& annotationManager, BoardManager& boardManager, FileDialogs* fileDialogs,
    const Clock& clock)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::openBoardOrFolder,
        "Open lumidoc File", "Open a lumidoc board, folder or workspace", "square.and.arrow.down",
        CommandGroup::BoardManagement))
    , annotationManager_(annotationManager)
    , fileDialogs_(fileDialogs)
    , importService_(uiManager, boardManager, annotationManager, clock)
{
}

void OpenBoardOrFolderCommand::execute()
{
    if (!fileDialogs_) {
        qCWarning(lcOpenDocument) << "No file dialog to choose the document with";
        return;
    }
    fileDialogs_->chooseOpenFile(QStringLiteral("Open lumidoc File"), openFilter(),
        [this](const QString& path) { importFile(path); });
}

namespace {

// What the user is told of the parts of an opened document that were left out; empty when
// nothing was.
QString leftOutMessage(std::size_t items, std::size_t pictures)
{
    // Picks the noun by number: 1 gives "1 item", 3 gives "3 items". It is called only for counts
    // above zero.
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                          : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(many));
    };
    // Each kind of loss adds one clause, and the clauses are joined by "; ". With 1 item and 2
    // pictures the text reads "The document was opened, but 1 item of it lies beyond the range a
    // board can hold and was left out; 2 pictures of it could not be read and were left out with
    // the items that show them."
    QStringList parts;
    if (items > 0) {
        qCWarning(lcOpenDocument).noquote()
            << QStringLiteral("Left out %1 of the document that could not be read")
                   .arg(counted(items, "item", "items"));
        parts << QStringLiteral("%1 of it %2 beyond the range a board can hold and %3 left out")
                     .arg(counted(items, "item", "items"),
                         items == 1 ? QStringLiteral("lies") : QStringLiteral("lie"),
                         items == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    }
    if (pictures > 0) {
        qCWarning(lcOpenDocument).noquote()
            << QStringLiteral("Left out %1 of the document that could not be read")
                   .arg(counted(pictures, "picture", "pictures"));
        parts << QStringLiteral("%1 of it could not be read and %2 left out with the items that "
                                "show %3")
                     .arg(counted(pictures, "picture", "pictures"),
                         pictures == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         pictures == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("The document was opened, but %1.").arg(parts.join(QStringLiteral("; ")));
}

} // namespace

void OpenBoardOrFolderCommand::importFile(const QString& path, std::function<void(bool)> done)
{
    // Reading, decoding and making its pictures ready take as long as the file is large: never
    // on the main thread.
    QtConcurrent::run([path] {
        return ImportService::readDocument(path);
    }).then(&context_, [this, done, path](const Expected<ImportService::PreparedDocument>& read) {
        // From here on the code runs on the thread of context_, where the stores may be changed.
        // The queue for picture files is fetched from the annotation manager anew for each
        // document and has to be set before importPrepared() runs.
        importService_.setPictureFileQueue(annotationManager_.imageFileQueue());
        // A read error is turned into the same type as an import error, so both take the one
        // failure branch below.
        const Expected<void> imported
            = read ? importService_.importPrepared(*read) : Expected<void>(read.error());
        if (!imported) {
            qCCritical(lcOpenDocument).noquote()
                << "Failed to import file:"
                << Logging::withoutUserFile(imported.error().message, path);
            // Failure and left-out parts exclude each other: the counts are looked at only after a
            // successful import, and at most one warning is sent per document.
            emit annotationManager_.userWarning(
                QStringLiteral("Failed to open file: %1").arg(imported.error().message));
        } else if (const QString leftOut = leftOutMessage(
                       importService_.itemsLeftOut(), importService_.picturesLeftOut());
            !leftOut.isEmpty()) {
            emit annotationManager_.userWarning(leftOut);
        }
        // Runs last, after any warning, so a chain of imports tells about one document before it
        // starts the next.
        if (done)
            done(bool(imported));
    });
}

// Works by calling itself from the callback of importFile(), so a document is not started until
// the one before it is done. For A and B: import A, then call again with [B], then with an empty
// list, which runs `done`. An empty list given at the start runs `done` at once, before the call
// returns.
void OpenBoardOrFolderCommand::importFiles(QStringList paths, std::function<void()> done)
{
    if (paths.isEmpty()) {
        if (done)
            done();
        return;
    }
    const QString first = paths.takeFirst();
    // The success flag is ignored on purpose of the chain: a document that fails does not keep the
    // others from being imported.
    importFile(first,
        [this, rest = std::move(paths), done = std::move(done)](bool) { importFiles(rest, done); });
}

bool OpenBoardOrFolderCommand::importThroughRegistry(
    const CommandRegistry& registry, const QStringList& paths, std::function<void()> done)
{
    // A missing command gives a null pointer, and the cast of null is null again, so a missing
    // command and one of another type both end in the return of false. In that case `done` is not
    // called.
    const auto command = registry.commands().value(QString(CommandId::openBoardOrFolder));
    auto* open = dynamic_cast<OpenBoardOrFolderCommand*>(command.get());
    if (!open)
        return false;
    open->importFiles(paths, std::move(done));
    // True means that the imports have been started; their end is told by `done`.
    return true;
}

// ---- ImportOnboardingCommand ----

QStringList ImportOnboardingCommand::defaultSearchList()
{
    // The first entry is a Qt resource path; the others are relative to the working directory, so
    // what they find depends on where the program was started.
    return { QStringLiteral(":/onboarding/Onboarding.lumidoc"),
        QStringLiteral(".build/debug/Lumivo.Studio_Lumivo.Studio.bundle/Contents/Resources/"
                       "onboarding.lumidoc"),
        QStringLiteral("Resources/onboarding.lumidoc"),
        QStringLiteral("../Resources/onboarding.lumidoc"),
        QStringLiteral("../../Resources/onboarding.lumidoc") };
}

ImportOnboardingCommand::ImportOnboardingCommand(BoardManager& boardManager, UIManager& uiManager,
    AnnotationManager& annotationManager, CommandPalettePages* commandPalette, const Clock& clock,
    QStringList searchList)
    : DescribedCommand(
        DescribedCommand::describeWithIcon(CommandId::launchOnboarding, "Launch Onboarding",
            "Launch the interactive onboarding experience", "graduationcap", CommandGroup::Views))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
    , commandPalette_(commandPalette)
    , clock_(clock)
    , searchList_(std::move(searchList))
{
}

// The palette is optional and is hidden first, so it does not cover the boards while they are
// shown in turn.
void ImportOnboardingCommand::execute()
{
    if (commandPalette_)
        commandPalette_->hide();
    importOnboarding();
}

bool ImportOnboardingCommand::importOnboarding()
{
    // The importer does not hand back what it made, so the new boards are found by comparing ids
    // before and after. Ids are used because a board of an earlier onboarding may bear the same
    // name.
    QSet<QUuid> before;
    for (const Board& board : boardManager_.boards())
        before.insert(board.id);
    for (const QString& path : searchList_) {
        if (!QFileInfo::exists(path))
            continue;
        qCInfo(lcOnboarding).noquote() << "Found onboarding file at:" << path;
        ImportService importer(uiManager_, boardManager_, annotationManager_, clock_);
        if (const Expected<void> imported = importer.importFromFile(path, QString()); !imported) {
            qCCritical(lcOnboarding).noquote()
                << "Failed to import onboarding content:" << imported.error().message;
            // A file that exists but cannot be imported does not end the search; the next place is
            // tried. The message after the loop is thus also logged when every file found has
            // failed.
            continue;
        }
        qCInfo(lcOnboarding) << "Successfully imported onboarding content";
        std::vector<Board> created;
        for (const Board& board : boardManager_.boards()) {
            if (!before.contains(board.id))
                created.push_back(board);
        }
        qCInfo(lcOnboarding).noquote()
            << QStringLiteral("Found %1 newly imported boards to resize").arg(created.size());
        // The two lists behave differently on a second launch during fitting: the new boards join
        // the queue behind the old ones, while imported_ is replaced, so the welcome board shown
        // at the end is one from the latest import.
        imported_ = created;
        pending_.insert(pending_.end(), created.begin(), created.end());
        // Only one chain of timers may run. A running chain picks up the added boards by itself; a
        // second one would switch boards under the first.
        if (!fitting_)
            fitNext();
        return true;
    }
    qCCritical(lcOnboarding) << "Could not find onboarding.lumidoc in any search location";
    return false;
}

// One round per board: show it, wait, fit and save it, wait, then call again. Control returns to
// the event loop at each wait, so three boards take about 60 ms in six short steps. The call that
// finds the queue empty ends the chain.
void ImportOnboardingCommand::fitNext()
{
    if (pending_.empty()) {
        fitting_ = false;
        const auto welcome = std::find_if(imported_.cbegin(), imported_.cend(),
            [](const Board& board) { return board.name == QLatin1String("1. Welcome!"); });
        // The stored board is a copy from the time of the import, so the manager is asked whether
        // it still exists before it is opened.
        if (welcome != imported_.cend() && boardManager_.getBoard(welcome->id)) {
            annotationManager_.switchBoard(welcome->id);
            uiManager_.setNavigationFocus(*welcome);
            qCInfo(lcOnboarding) << "Switched to Welcome board";
        }
        return;
    }
    // Set before the board leaves the queue, so isFitting() stays true while the last board is
    // being worked on and pending_ is already empty.
    fitting_ = true;
    const Board board = pending_.front();
    pending_.erase(pending_.begin());
    // The log names boards by id, never by name: a name may be the user's own words.
    qCInfo(lcOnboarding).noquote()
        << "Starting resize of board:" << board.id.toString(QUuid::WithoutBraces);
    annotationManager_.switchBoard(board.id);
    // The board is captured by value because it has left the queue and the queue may change during
    // the wait. With context_ as the receiver, the timer does not fire once the command is
    // destroyed.
    QTimer::singleShot(fitStepMs, &context_, [this, board] {
        // If another board was opened during the wait, this one is left as it is; otherwise the
        // fit would be applied to the wrong board.
        if (annotationManager_.currentBoardId() == board.id) {
            // The fit works on the selection, so everything is selected first and released
            // afterwards. The flush comes last so that it saves the fitted positions before the
            // next round switches boards.
            annotationManager_.selectAllAnnotations();
            annotationManager_.selectionGeometry().fitSelectedAnnotationsToScreen();
            annotationManager_.clearSelection();
            annotationManager_.flushOpenBoard();
        }
        qCInfo(lcOnboarding).noquote()
            << "Completed resize of board:" << board.id.toString(QUuid::WithoutBraces);
        QTimer::singleShot(fitStepMs, &context_, [this] { fitNext(); });
    });
}
