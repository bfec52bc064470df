/*
 * Exercises saving, exporting, opening and onboarding of documents against a temporary home
 * folder. A test sets the answer the fake dialog will give, starts a command, then polls for a log
 * line, a warning or a new board, because the outcome may come after the call returns. Written
 * documents are read back with DocumentFile::read or imported again, so both halves of the format
 * are checked against each other. The onboarding tests pass a list of candidate files and wait
 * until the imported boards have been fitted.
 */
#include "commands/Commands_Documents.h"

#include "DocumentCommandsTestSupport.h"

#include "appstate/DocumentFile.h"
#include "platform/AtomicFile.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerTestSupport.h"
#include "support/CategoryLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The folder that documents imported through the open command are expected under. It is compared
// literally, so it has to agree with the time on the fixture's clock, which is handed to that
// command.
const QString dated = QStringLiteral("Imports/Import 12-02 17:40");

// Holds the two save commands and the open command over one store and one fake dialog. Because the
// dialog is shared, a path left in dialogs.answer serves first as the place to save to and then as
// the file to open.
class DocumentSaveTest : public DocumentCommandsTest {
protected:
    QString documentPath(const QString& name) const { return home.path() + '/' + name; }

    // Runs the export and waits until its outcome is logged.
    void waitForLog(const CategoryLog& log, const QString& line)
    {
        // The list is searched for a whole line, not for part of one, so callers must pass the
        // exact text with its leading spaces. A timeout fails the test but does not stop it; the
        // lines printed then show what was logged instead.
        EXPECT_TRUE(pollUntil([&] { return log.lines().contains(line); }))
            << log.lines().join('\n').toStdString();
    }

    // The initializers dereference store and boards, so the base fixture has to fill both in its
    // constructor; filling them in SetUp would be too late.
    SaveAsCommand saveAs { *store, *boards, ui, &dialogs };
    SaveWorkspaceAsCommand saveWorkspace { *store, *boards, &dialogs };
    OpenBoardOrFolderCommand open { ui, *store, *boards, &dialogs, clock };
};

TEST(DocumentNames, ProposedNamesKeepNoSlashOrControlCharacter)
{
    // The extension is added to the whole name: ".blue" is part of the board's name and is not
    // replaced.
    EXPECT_EQ(proposedDocumentName(QStringLiteral("Main Board.blue")),
        QStringLiteral("Main Board.blue.lumidoc"));
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "c" is one. The slash, the control character and the line break each turn into one dash.
    EXPECT_EQ(proposedDocumentName(QStringLiteral("a/b\x01"
                                                  "c\nd")),
        QStringLiteral("a-b-c-d.lumidoc"));
}

TEST(DocumentNames, BoardsAreCountedThroughEverySubFolder)
{
    // Built from the innermost folder outwards, since each parent takes a copy of its subfolder
    // and would not see boards added to it later.
    FolderExportData::ExportedFolder deeper;
    deeper.boards.resize(2);
    FolderExportData::ExportedFolder sub;
    sub.boards.resize(1);
    sub.subfolders = { deeper };
    FolderExportData::ExportedFolder top;
    top.boards.resize(2);
    top.subfolders = { sub };
    // 2 boards in top, 1 in sub and 2 in deeper. Counting a single level down would give 3.
    EXPECT_EQ(countBoards(top), 5);
}

TEST_F(DocumentSaveTest, AFolderTreeSharingOnePictureComesBackWhole)
{
    const ImageCache::Picture shared = std::make_shared<const QImage>(picture(qRgb(10, 120, 200)));
    const Board x = boardWithState(QStringLiteral("A/x"), {});
    const Board y = boardWithState(QStringLiteral("A/S/y"), {});
    const QString imageId = ImageCache::shared().store(shared, x.id);
    // Storing the same picture for a second board must give back the same id. Without that the
    // boards would not share an image and the check for one shared entry below would mean nothing.
    ASSERT_EQ(ImageCache::shared().store(shared, y.id), imageId);
    const BoardState shown = stateShowing(imageId);
    ASSERT_TRUE(boards->saveStoredState(shown, x.id));
    ASSERT_TRUE(boards->saveStoredState(shown, y.id));

    dialogs.answer = documentPath(QStringLiteral("A.lumidoc"));
    const CategoryLog log("app.lumivo.SaveAsCommand");
    saveAs.exportFolder(QStringLiteral("A"), QStringLiteral("A"));
    // Two boards: x in the folder itself and y one folder down. The read below relies on this line
    // being logged only once the document is complete.
    waitForLog(log, QStringLiteral("  - Total boards: 2"));
    EXPECT_EQ(dialogs.proposedNames, QStringList { QStringLiteral("A.lumidoc") });

    const Expected<SharedImagesExportData> written = DocumentFile::read(dialogs.answer);
    ASSERT_TRUE(written);
    // Both boards show the picture, yet the document carries it once.
    EXPECT_EQ(written->sharedImages.size(), 1u);

    bool done = false;
    // The flag takes the import's own result, so a failed import leaves it false and shows up as a
    // timeout of the poll below.
    open.importFile(dialogs.answer, [&](bool imported) { done = imported; });
    ASSERT_TRUE(pollUntil([&] { return done; }));
    const std::optional<Board> xCopy = boardNamed(dated + QStringLiteral("/A/x"));
    const std::optional<Board> yCopy = boardNamed(dated + QStringLiteral("/A/S/y"));
    ASSERT_TRUE(xCopy && yCopy) << boardPaths().join(',').toStdString();
    // Flushing puts the imported boards on disk before they are loaded, and resetting the cache
    // keeps the picture stored at the start of the test from answering for the imported one.
    persistence.flush();
    ImageCache::shared().resetForTesting();
    for (const Board& copy : { *xCopy, *yCopy }) {
        const BoardState state = persistence.loadBoardState(copy.id).value();
        ASSERT_EQ(state.annotations.size(), 1u);
        // Annotations keep their ids through export and import.
        EXPECT_EQ(state.annotations.front().id, shown.annotations.front().id);
        const ImageCache::Picture picture
            = ImageCache::shared().retrieve(*state.annotations.front().backgroundImageID, copy.id);
        // The picture is asked for under the copy's own board id, so the import has to have stored
        // it for each of the two boards, not just for the first.
        ASSERT_TRUE(picture) << copy.fullPath().toStdString();
        EXPECT_EQ(picture->pixel(0, 0), qRgb(10, 120, 200));
    }
}

TEST_F(DocumentSaveTest, AnEmptyFolderIsWrittenWithNoBoards)
{
    dialogs.answer = documentPath(QStringLiteral("Empty.lumidoc"));
    const CategoryLog log("app.lumivo.SaveAsCommand");
    // The test puts no board in this folder. The export must still write a folder section, with
    // empty lists, rather than fail or leave it out.
    saveAs.exportFolder(QStringLiteral("Nothing"), QStringLiteral("Nothing"));
    waitForLog(log, QStringLiteral("  - Total boards: 0"));
    const Expected<SharedImagesExportData> written = DocumentFile::read(dialogs.answer);
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->exportData.folder);
    EXPECT_TRUE(written->exportData.folder->folder.boards.empty());
    EXPECT_TRUE(written->exportData.folder->folder.subfolders.empty());
}

TEST_F(DocumentSaveTest, AWorkspaceCarriesTheNameOfItsFile)
{
    boardWithState(QStringLiteral("Top/One"), {});
    dialogs.answer = documentPath(QStringLiteral("Team plans.lumidoc"));
    const CategoryLog log("app.lumivo.SaveWorkspaceCommand");
    saveWorkspace.execute();
    waitForLog(log, QStringLiteral("Workspace export successful:"));
    // The name the user chose for the file must not turn up in the log.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Team plans")).isEmpty())
        << log.lines().join('\n').toStdString();
    // The proposal is a fixed name. The workspace's own name is taken afterwards from the chosen
    // file, less its extension: "Team plans.lumidoc" gives "Team plans".
    EXPECT_EQ(dialogs.proposedNames, QStringList { QStringLiteral("workspace.lumidoc") });
    const Expected<SharedImagesExportData> written = DocumentFile::read(dialogs.answer);
    ASSERT_TRUE(written && written->exportData.workspace);
    EXPECT_EQ(written->exportData.workspace->workspace.name, QStringLiteral("Team plans"));
    // The root folder stays nameless; the workspace's name alone stands for the top of the tree.
    EXPECT_EQ(written->exportData.workspace->workspace.rootFolder.name, QString());
}

TEST_F(DocumentSaveTest, TheWorkspaceDialogAloneHidesTheOverlay)
{
    const struct {
        const char* label;
        std::function<void()> ask;
        // How many more overlay-hiding save dialogs the call is expected to add.
        int hidden;
    } cases[] = {
        { "the open board", [&] { saveAs.execute(); }, 0 },
        { "a folder", [&] { saveAs.exportFolder(QStringLiteral("F"), QStringLiteral("F")); }, 0 },
        { "the workspace", [&] { saveWorkspace.execute(); }, 1 },
    };
    dialogs.answer.clear(); // each dialog is cancelled
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The dialog's counters run on through all the cases, so each case compares against their
        // values just before its own call.
        const int before = dialogs.savesWithOverlayHidden;
        const qsizetype asked = dialogs.proposedNames.size();
        c.ask();
        // Shows that a dialog was asked for at all; otherwise the cases that expect no hidden
        // overlay would pass without one. Nothing is polled here, so the request must be made
        // before the command returns.
        EXPECT_EQ(dialogs.proposedNames.size(), asked + 1);
        EXPECT_EQ(dialogs.savesWithOverlayHidden - before, c.hidden);
    }
}

TEST_F(DocumentSaveTest, OpenAsksForOneDocumentOfEitherExtensionAndImportsIt)
{
    boardWithState(QStringLiteral("Top/One"), {});
    // Saved with the second extension, so that the open below proves such a file can be read and
    // not merely picked in the filter.
    dialogs.answer = documentPath(QStringLiteral("Earlier.kestrova"));
    const CategoryLog saveLog("app.lumivo.SaveWorkspaceCommand");
    saveWorkspace.execute();
    waitForLog(saveLog, QStringLiteral("Workspace export successful:"));

    open.execute();
    EXPECT_EQ(dialogs.openRequests, 1);
    EXPECT_EQ(dialogs.multipleOpenRequests, 0);
    EXPECT_EQ(dialogs.openFilter, QStringLiteral("Lumivo documents (*.lumidoc *.kestrova)"));
    // execute() gives no callback, so the import is noticed by the first board that appears under
    // the import folder.
    ASSERT_TRUE(pollUntil([&] {
        const QStringList paths = boardPaths();
        return std::any_of(paths.cbegin(), paths.cend(),
            [](const QString& path) { return path.startsWith(dated + QStringLiteral("/")); });
    })) << boardPaths().join(u',').toStdString();
    // The workspace's name, taken from the file "Earlier.kestrova", becomes a folder between the
    // import folder and the original path "Top/One".
    EXPECT_TRUE(boardPaths().contains(dated + QStringLiteral("/Earlier/Top/One")))
        << boardPaths().join(u',').toStdString();
}

TEST_F(DocumentSaveTest, TheOpenBoardIsSavedWithWhatTheUserSees)
{
    const QString openId = uuidString(*store->currentBoardId());
    // Nothing saves or flushes the board after this, so the annotation can reach the document only
    // if the export takes the state from the store.
    store->addAnnotation(makeRectangle(10, 10), 0);
    dialogs.answer = documentPath(QStringLiteral("Main.lumidoc"));
    const CategoryLog log("app.lumivo.SaveAsCommand");
    saveAs.execute();
    waitForLog(log, QStringLiteral("Export successful"));
    // The proposal comes from the open board's name, whatever file is chosen in the end.
    EXPECT_EQ(dialogs.proposedNames, QStringList { QStringLiteral("Main Board.blue.lumidoc") });
    const Expected<SharedImagesExportData> written = DocumentFile::read(dialogs.answer);
    ASSERT_TRUE(written && written->exportData.board);
    EXPECT_EQ(written->exportData.board->state.annotations.size(), 1u) << openId.toStdString();
}

TEST_F(DocumentSaveTest, AFailedWriteTellsTheUserAndKeepsWhatWasThere)
{
    const QString taken = documentPath(QStringLiteral("taken.lumidoc"));
    // A folder at the target path makes the write fail without any change to permissions, and the
    // file inside it shows later whether the folder was touched.
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_TRUE(writeFileAtomically(taken + QStringLiteral("/inside"), "kept"));
    dialogs.answer = taken;
    const CategoryLog log("app.lumivo.SaveAsCommand");
    saveAs.execute();
    ASSERT_TRUE(pollUntil([&] { return !warnings.isEmpty(); }));
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("was not written")))
        << warnings.front().toStdString();
    // Checked without a further wait, so the log line has to be written no later than the warning.
    EXPECT_FALSE(log.lines().filter(QStringLiteral("Failed to export board: ")).isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    QFile inside(taken + QStringLiteral("/inside"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), QByteArray("kept"));
}

TEST_F(DocumentSaveTest, ABoardThatCannotBeReadIsNamedToTheUser)
{
    const Board unreadable = boardWithState(QStringLiteral("F/Broken"), {});
    boardWithState(QStringLiteral("F/Fine"), {});
    // Writes still pending must finish first, or one could replace the damaged file with a good
    // one. A lone "{" is JSON that breaks off.
    persistence.flush();
    ASSERT_TRUE(writeFileAtomically(StatePersistence::boardStateFilePath(unreadable.id), "{"));
    dialogs.answer = documentPath(QStringLiteral("F.lumidoc"));
    const CategoryLog log("app.lumivo.SaveAsCommand");
    saveAs.exportFolder(QStringLiteral("F"), QStringLiteral("F"));
    // Only "F/Fine" is counted: one unreadable board does not stop the export of the others, and
    // the warning gives the path of the one left out.
    waitForLog(log, QStringLiteral("  - Total boards: 1"));
    EXPECT_FALSE(warnings.filter(QStringLiteral("\"F/Broken\"")).isEmpty())
        << warnings.join('\n').toStdString();
}

TEST_F(DocumentSaveTest, WithoutAnOpenBoardNothingIsAsked)
{
    // A second store with no board id, since the fixture's own store has a board open. The command
    // is built around this one in place of the fixture's saveAs.
    AnnotationManagerPeers peers { .undoManager = undoManager };
    peers.clock = &clock;
    AnnotationManager noBoard(peers, std::nullopt);
    const CategoryLog log("app.lumivo.SaveAsCommand");
    SaveAsCommand command(noBoard, *boards, ui, &dialogs);
    command.execute();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("No active board to export")));
    EXPECT_TRUE(dialogs.proposedNames.isEmpty());
}

TEST_F(DocumentSaveTest, ADocumentThatCannotBeReadIsLoggedToldAndChangesNothing)
{
    const QString path = documentPath(QStringLiteral("bad.lumidoc"));
    // Well-formed JSON that names a type but carries no content, so the refusal does not depend on
    // a syntax error.
    ASSERT_TRUE(writeFileAtomically(path, "{\"type\":\"Board\"}"));
    const QStringList before = boardPaths();
    const CategoryLog log("app.lumivo.OpenBoardOrFolderCommand");
    dialogs.answer = path;
    open.execute();
    ASSERT_TRUE(pollUntil([&] { return !warnings.isEmpty(); }));
    // Either kind of document may be chosen.
    EXPECT_EQ(dialogs.openRequests, 1);
    EXPECT_TRUE(dialogs.openFilter.contains(QStringLiteral("*.lumidoc")));
    EXPECT_TRUE(dialogs.openFilter.contains(QStringLiteral("*.kestrova")));
    EXPECT_EQ(boardPaths(), before);
    // Not even the dated import folder may be left behind by a failed import.
    EXPECT_TRUE(folderPaths().isEmpty());
    EXPECT_FALSE(log.lines().filter(QStringLiteral("Failed to import file: ")).isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    // The message gives the file's name without the folders above it.
    EXPECT_EQ(warnings.front(),
        QStringLiteral("Failed to open file: The file \"bad.lumidoc\" is not a Lumivo document."));
}

// ---- Onboarding ----

class OnboardingTest : public DocumentCommandsTest {
protected:
    // Imports from the first usable file in the list and waits until fitting is over, so that
    // callers see the final board and the complete log. The command is kept in a member because
    // fitting goes on after importOnboarding() returns; a second call replaces it.
    bool runOnboarding(const QStringList& searchList)
    {
        command = std::make_unique<ImportOnboardingCommand>(
            *boards, ui, *store, nullptr, clock, searchList);
        const bool imported = command->importOnboarding();
        EXPECT_TRUE(pollUntil([&] { return !command->isFitting(); }));
        return imported;
    }
    std::unique_ptr<ImportOnboardingCommand> command;
};

TEST_F(OnboardingTest, TheBundledDocumentLandsAtTheRootAndEndsOnTheWelcomeBoard)
{
    const Board before = boards->boards().front();
    // Puts the state on disk before it is read as the baseline for the comparison at the end.
    persistence.flush();
    const LoadResult<BoardState> beforeState = persistence.loadBoardState(before.id);
    ASSERT_TRUE(beforeState.isLoaded());
    const CategoryLog log("app.lumivo.ImportOnboardingCommand");

    ASSERT_TRUE(runOnboarding({ QStringLiteral(LUMIVO_ONBOARDING_DOCUMENT) }));

    const std::optional<Board> welcome = boardNamed(QStringLiteral("1. Welcome!"));
    ASSERT_TRUE(welcome) << boardPaths().join(',').toStdString();
    EXPECT_EQ(store->currentBoardId(), welcome->id);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Completed resize of board: ")
        + welcome->id.toString(QUuid::WithoutBraces)));
    // The exclamation mark matters: the line "Switched to Welcome board" is expected and must not
    // match.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Welcome!")).isEmpty()) << "no board's name";
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Switched to Welcome board")));
    // Every board is fitted once except the one that was there before the import. The cast matches
    // the signed size of the filtered list.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Starting resize of board: ")).size(),
        qsizetype(boards->boards().size() - 1));
    // The board open before is written when the import leaves it, as it was: its backdrop,
    // which its first file left to the board opened before, is written out too.
    persistence.flush();
    const LoadResult<BoardState> afterState = persistence.loadBoardState(before.id);
    ASSERT_TRUE(afterState.isLoaded());
    BoardState expected = beforeState.value();
    // The background colour is taken over from the later state, which leaves it as the one
    // permitted difference; everything else must be equal.
    expected.backgroundColor = afterState.value().backgroundColor;
    EXPECT_EQ(afterState.value(), expected);
    EXPECT_TRUE(persistence.loadBoardState(welcome->id).isLoaded());
}

TEST_F(OnboardingTest, ATakenWelcomeNameLeavesTheCanvasOnTheLastFittedBoard)
{
    // Takes the name the bundled document uses, so the imported board must become "2. Welcome!".
    // The canvas has to end on that one and not on the board that merely bears the expected name.
    const std::optional<Board> taken = boards->createBoard(QStringLiteral("1. Welcome!"));
    ASSERT_TRUE(taken);
    const CategoryLog log("app.lumivo.ImportOnboardingCommand");
    ASSERT_TRUE(runOnboarding({ QStringLiteral(LUMIVO_ONBOARDING_DOCUMENT) }));
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Switched to Welcome board")));
    EXPECT_NE(store->currentBoardId(), taken->id);
    const std::optional<Board> renamed = boardNamed(QStringLiteral("2. Welcome!"));
    ASSERT_TRUE(renamed) << boardPaths().join(',').toStdString();
    EXPECT_EQ(store->currentBoardId(), renamed->id);
}

TEST_F(OnboardingTest, TheSearchGoesOnPastMissingAndDamagedFiles)
{
    const QString damaged = home.path() + QStringLiteral("/damaged.lumidoc");
    ASSERT_TRUE(writeFileAtomically(damaged, "not a document"));
    const CategoryLog log("app.lumivo.ImportOnboardingCommand");
    // The order is the point: the missing file and then the damaged one are both met before the
    // good one. The damaged file is logged as a failure, yet the call as a whole succeeds.
    EXPECT_TRUE(runOnboarding({ home.path() + QStringLiteral("/missing.lumidoc"), damaged,
        QStringLiteral(LUMIVO_ONBOARDING_DOCUMENT) }));
    EXPECT_FALSE(
        log.lines().filter(QStringLiteral("Failed to import onboarding content: ")).isEmpty());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Successfully imported onboarding content")));

    // With nothing left to try the import returns false and logs that no location had the file.
    EXPECT_FALSE(runOnboarding({ home.path() + QStringLiteral("/missing.lumidoc") }));
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("Could not find onboarding.lumidoc in any search location")));
}

TEST(OnboardingSearch, TheProgramsOwnResourceComesFirst)
{
    // The ":/" prefix is Qt's path for data built into the program, so this entry needs no file on
    // disk.
    EXPECT_EQ(ImportOnboardingCommand::defaultSearchList().front(),
        QStringLiteral(":/onboarding/Onboarding.lumidoc"));
}

} // namespace
