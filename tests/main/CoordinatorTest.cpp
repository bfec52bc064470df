/*
 * Builds a Coordinator on a temporary home and checks what it leaves in the stores, in the
 * configuration folder and on the overlay. A test first writes the configuration files it needs,
 * because the constructor already reads the board list and makes a first board if necessary;
 * start() then brings up the overlay. The coordinator and the test share the storage, the notifier
 * and a manual clock, so time passes for the saver only when a test advances it. Where a file is
 * compared after work that may still be queued, the storage is flushed first.
 */
#include "CoordinatorTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/DocumentFile.h"
#include "commands/CommandRegistry.h"
#include "main/ProgramActions.h"
#include "models/Annotation.h"
#include "platform/TerminationSignals.h"
#include "services/AIManager.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/AutoSaveManager.h"
#include "store/BoardManager.h"
#include "store/InteractionState.h"
#include "store/StoreCanvasEditing.h"
#include "store/ZoomManager.h"
#include "support/CategoryLog.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/ContentView.h"
#include "ui/canvas/ZoomableView.h"
#include "ui/cursors/CustomCursor.h"
#include "ui/toolbar/BottomToolbarView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QJsonObject>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

// Sets the default locale for the life of the object.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    // Members are built before the constructor's body runs, so this takes the default locale as it
    // was before setDefault replaced it.
    QLocale saved_;
};

TEST_F(CoordinatorTest, AnEmptyHomeGivesTheFirstBoardOpenInTheStore)
{
    // The constructor alone must make and open the board; start() is not called.
    Coordinator coordinator(environment());
    ASSERT_TRUE(coordinator.isReady());
    const QJsonArray boards = storedBoards();
    ASSERT_EQ(boards.size(), 1);
    const QUuid id(boards.first()["id"].toString());
    EXPECT_EQ(coordinator.annotationManager()->currentBoardId(), id);
    EXPECT_EQ(coordinator.boardManager().selectedBoardId(), id);
    // Opening the board writes nothing of its state.
    EXPECT_FALSE(coordinator.annotationManager()->appStateNeedsUpdate());
}

TEST_F(CoordinatorTest, AnEmptyBoardListGetsAnUntitledBoardAtTheRootWithoutSlashes)
{
    const LocaleScope usDates(QLocale(QLocale::English, QLocale::UnitedStates));
    // Confirms that this locale's short date does contain slashes. Without them the check for a
    // name free of slashes would pass for nothing.
    ASSERT_TRUE(QLocale().toString(QDate(2025, 1, 2), QLocale::ShortFormat).contains('/'));
    // A list that exists but is empty, unlike the missing file of the test above.
    writeConfigFile("boards.json", "[]");

    Coordinator coordinator(environment());
    ASSERT_TRUE(coordinator.isReady());
    const QJsonArray boards = storedBoards();
    ASSERT_EQ(boards.size(), 1);
    const QString name = boards.first()["name"].toString();
    // The short date 1/2/25 shows up as 1-2-25, followed by a space and further text that is not
    // compared.
    EXPECT_TRUE(name.startsWith("Untitled Board 1-2-25 ")) << name.toStdString();
    EXPECT_FALSE(name.contains('/'));
    // An empty path is the root of the board tree, so no folder may appear either.
    EXPECT_EQ(boards.first()["path"].toString(), QString());
    EXPECT_TRUE(coordinator.boardManager().folders().empty());
    const QUuid id(boards.first()["id"].toString());
    // The state file is on disk as soon as the constructor returns, with no flush in between.
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(id)));
    EXPECT_EQ(coordinator.annotationManager()->currentBoardId(), id);
}

TEST_F(CoordinatorTest, TheStartupCleanUpEndsBeforeTheFirstBoardIsMadeAndKeepsIt)
{
    // This board has a state file but no entry in the list, which makes it something for the
    // clean-up to take away.
    const QUuid stale = QUuid::createUuid();
    writeConfigFile("boards.json", "[]");
    writeConfigFile("boards/" + stale.toString(QUuid::WithoutBraces).toUpper() + "/state.json",
        "{\"annotations\":[],\"isBackgroundEnabled\":false,\"zoomScale\":1,\"zoomOffset\":[0,0]}");

    Coordinator coordinator(environment());
    ASSERT_TRUE(coordinator.isReady());
    const QJsonArray boards = storedBoards();
    ASSERT_EQ(boards.size(), 1);
    const QUuid created(boards.first()["id"].toString());
    // A new board's folder could look like a leftover to a clean-up still under way. The new state
    // file must remain while the stale one has left its place.
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(created)));
    EXPECT_FALSE(QFileInfo::exists(StatePersistence::boardStateFilePath(stale)));
}

TEST_F(CoordinatorTest, TheFirstBoardIsTriedTwiceAndAFailureStopsTheStartUp)
{
    writeConfigFile("boards.json", "[]");
    {
        // The number is how many creations fail: with 1 the second attempt succeeds and the start
        // goes on.
        auto storage = std::make_shared<FailingCreation>(persistence, 1);
        Coordinator coordinator(environment(storage));
        EXPECT_TRUE(coordinator.isReady());
        EXPECT_EQ(storage->attempts, 2);
        EXPECT_EQ(coordinator.boardManager().boards().size(), 1u);
    }
    // The first coordinator stored its new board in the list, so the list is emptied again to
    // force another creation.
    writeConfigFile("boards.json", "[]");
    auto storage = std::make_shared<FailingCreation>(persistence, 2);
    Coordinator coordinator(environment(storage));
    EXPECT_FALSE(coordinator.isReady());
    // Both attempts failed and there was no third.
    EXPECT_EQ(storage->attempts, 2);
    // After a failed start there is no store and this returns null, so isReady() has to be asked
    // before the store is used.
    EXPECT_EQ(coordinator.annotationManager(), nullptr);
    EXPECT_TRUE(coordinator.boardManager().boards().empty());
    EXPECT_TRUE(coordinator.startupError().contains("could not create a board"));
}

// The board list of an earlier run: the first root board (opened by default) lost its folder,
// the second has one with a stored state.
TEST_F(CoordinatorTest, AListedBoardWithoutItsFolderLeavesTheListAndDrawingIsSaved)
{
    const QUuid gone = QUuid::createUuid();
    const QUuid kept = QUuid::createUuid();
    writeConfigFile("boards.json",
        QStringLiteral("[{\"createdAt\":700000000,\"id\":\"%1\",\"name\":\"Secret plans\","
                       "\"path\":\"\"},{\"createdAt\":700000001,\"id\":\"%2\",\"name\":"
                       "\"Kept\",\"path\":\"\"}]")
            .arg(boardIdText(gone), boardIdText(kept))
            .toUtf8());
    // Only the kept board gets a folder; the other exists in the list alone.
    writeConfigFile("boards/" + boardIdText(kept) + "/state.json",
        "{\"annotations\":[],\"isBackgroundEnabled\":false,\"zoomScale\":1,\"zoomOffset\":[0,0]}");
    // A derived folder no board lies in, an explicit one, and a letter case of no folder.
    writeConfigFile("folders.json",
        "{\"folders\":[{\"id\":\"0C2B7E52-4D4C-4E55-9D70-3B4C7D5A0001\",\"path\":\"\",\"name\":"
        "\"Derived\",\"createdAt\":0,\"isExplicitlyCreated\":false},{\"id\":\"0C2B7E52-4D4C-"
        "4E55-9D70-3B4C7D5A0002\",\"path\":\"\",\"name\":\"Asked\",\"createdAt\":0,"
        "\"isExplicitlyCreated\":true}],\"canonicalCases\":{\"derived\":\"Derived\",\"asked\":"
        "\"Asked\",\"stale\":\"Stale\"}}");
    // Made before the coordinator, because the board is dropped, and the line logged, while the
    // constructor runs.
    const CategoryLog log("app.lumivo.BoardManager");

    Coordinator coordinator(environment());
    ASSERT_TRUE(coordinator.isReady());
    EXPECT_EQ(coordinator.boardManager().boards().size(), 1u);
    EXPECT_FALSE(coordinator.boardManager().getBoard(gone));
    // The selection moves on to the board that is left, although the missing one would have been
    // opened by default.
    EXPECT_EQ(coordinator.boardManager().selectedBoardId(), kept);
    AnnotationManager& store = *coordinator.annotationManager();
    EXPECT_EQ(store.currentBoardId(), kept);
    const QJsonArray stored = storedBoards();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(QUuid(stored.first()["id"].toString()), kept);
    const QJsonObject folders = QJsonDocument::fromJson(readConfigFile("folders.json")).object();
    // The derived folder goes because no board lies in it; the explicitly created one stays even
    // though it is empty.
    ASSERT_EQ(folders["folders"].toArray().size(), 1);
    EXPECT_EQ(folders["folders"].toArray().first()["name"].toString(), "Asked");
    const QJsonObject casings = folders["canonicalCases"].toObject();
    // A letter case is kept as long as its folder is: "asked" still has one, "stale" never had.
    EXPECT_TRUE(casings.contains("asked"));
    EXPECT_FALSE(casings.contains("stale"));
    const QStringList lines = log.lines();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Dropped board %1 from the board list: its folder is missing")
                           .arg(boardIdText(gone))))
        << lines.join('\n').toStdString();
    // Board names are the user's own text and must stay out of the log, which identifies the board
    // by its id.
    EXPECT_FALSE(lines.join('\n').contains("Secret plans"));

    // Drawing after the clean-up must land in the file of the kept board, not in that of the
    // dropped one.
    store.appendAnnotation(makeRectangle(10, 10));
    coordinator.flushPendingSaves();
    const LoadResult<BoardState> saved = persistence.loadBoardState(kept);
    ASSERT_TRUE(saved.isLoaded());
    EXPECT_EQ(saved.value().annotations.size(), 1u);
    // Gives a queued warning the chance to arrive before the test claims that none was shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifier.shownMessages().isEmpty())
        << notifier.shownMessages().join('\n').toStdString();
}

// With no board list, the first board whose folder could not be made is not kept: one that can
// be saved takes its place.
TEST_F(CoordinatorTest, AFirstBoardWhoseFolderCouldNotBeMadeIsReplaced)
{
    // No boards.json is written here, so the failing creation is that of the very first board.
    auto storage = std::make_shared<FailingCreation>(persistence, 1);
    Coordinator coordinator(environment(storage));
    ASSERT_TRUE(coordinator.isReady());
    EXPECT_EQ(storage->attempts, 2);
    ASSERT_EQ(coordinator.boardManager().boards().size(), 1u);
    const Board board = coordinator.boardManager().boards().front();
    // The name has the same beginning as that of a board made for an empty list.
    EXPECT_TRUE(board.name.startsWith("Untitled Board ")) << board.name.toStdString();
    EXPECT_EQ(coordinator.annotationManager()->currentBoardId(), board.id);
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(board.id)));
}

// A board opened at start with no stored state is written once the saver's quiet time has passed
// without a change; one whose state cannot be read keeps its bytes aside and its pictures.
TEST_F(CoordinatorTest, ABoardWithoutAStoredStateIsWrittenHalfASecondAfterTheStart)
{
    const struct {
        const char* what;
        QByteArray state; // empty: no state file
    } cases[] = {
        { "no state file", {} },
        { "an unreadable state file", "{ \"annotations\": [ {" },
    };
    for (const auto& row : cases) {
        // The board can be read inside the constructor or in the background, and both ways must
        // end in the same files.
        for (const bool inBackground : { false, true }) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(inBackground ? "read in the background" : "read before the start");
            const QUuid id = QUuid::createUuid();
            const QString folder = "boards/" + boardIdText(id);
            writeConfigFile("boards.json",
                QStringLiteral("[{\"createdAt\":700000000,\"id\":\"%1\",\"name\":\"Board\","
                               "\"path\":\"\"}]")
                    .arg(boardIdText(id))
                    .toUtf8());
            // No annotation refers to this picture, so it counts as unused in both rows.
            const QString picture = folder + "/Images/" + QString(64, QLatin1Char('c')) + ".png";
            writeConfigFile(picture, "a picture of the board");
            if (!row.state.isEmpty())
                writeConfigFile(folder + "/state.json", row.state);
            const QString statePath = StatePersistence::boardStateFilePath(id);

            CoordinatorEnvironment env = environment();
            env.readsBoardInBackground = inBackground;
            Coordinator coordinator(std::move(env));
            ASSERT_TRUE(coordinator.isReady());
            // With background reading the coordinator is ready before its board is open, so the
            // store's board is looked at only after this wait.
            ASSERT_TRUE(pollUntil([&] { return coordinator.isBoardOpen(); }));
            AnnotationManager& store = *coordinator.annotationManager();
            ASSERT_EQ(store.currentBoardId(), id);
            // Opening a board that has no readable state marks it as changed, which is what makes
            // the saver write it without an edit.
            EXPECT_TRUE(store.appStateNeedsUpdate());
            // The store knows its saver only as a save sink; the cast gives access to fireIfDue(),
            // which lets the test run the saver by hand.
            auto* saver = dynamic_cast<AutoSaveManager*>(store.saveSink());
            ASSERT_NE(saver, nullptr);
            // The quiet time is half a second. At 0.49 nothing is due, and another 0.01 makes 0.5,
            // when the save fires.
            clock.advance(0.49);
            EXPECT_FALSE(saver->fireIfDue());
            // Finishes queued writes, so that a missing file means no save was asked for and not
            // that one is still waiting.
            persistence.flush();
            EXPECT_FALSE(QFileInfo::exists(statePath));
            clock.advance(0.01);
            EXPECT_TRUE(saver->fireIfDue());
            persistence.flush();
            const LoadResult<BoardState> written = persistence.loadBoardState(id);
            ASSERT_TRUE(written.isLoaded());
            EXPECT_TRUE(written.value().annotations.empty());
            // The set-aside state's text does not name the picture, so it is parked as an unused
            // one is without a state.
            const bool unreadable = !row.state.isEmpty();
            // The picture has left its place whether or not there was a state file.
            EXPECT_FALSE(QFileInfo::exists(home.configDir() + '/' + picture));
            const QStringList setAside
                = QDir(home.configDir() + '/' + folder)
                      .entryList({ QStringLiteral("state.json.unreadable-*") });
            // The unreadable bytes are kept under a new name before the empty state takes the
            // file's place; with no state file there is nothing to set aside.
            EXPECT_EQ(setAside.size(), unreadable ? 1 : 0);
        }
    }
}

TEST_F(CoordinatorTest, WarningsOfTheStoresReachTheUser)
{
    writeConfigFile("boards.json", "{ this is not a board list");
    Coordinator coordinator(environment());
    coordinator.start();
    // The warnings arrive through the event loop after start(), so the test waits until at least
    // two have been shown.
    ASSERT_TRUE(pollUntil([this] { return notifier.shownMessages().size() >= 2; }));
    // The messages are joined so that the checks depend neither on their order nor on which one
    // holds which words.
    const QString told = notifier.shownMessages().join('\n');
    EXPECT_TRUE(told.contains("board list")) << told.toStdString();
    EXPECT_TRUE(told.contains("unreadable")) << told.toStdString();
    ASSERT_NE(notifier.warningBox(), nullptr);
    // With the overlay window as its parent the box is stacked above it; without a parent it could
    // end up hidden behind the overlay.
    EXPECT_EQ(notifier.warningBox()->parentWidget(), coordinator.windowManager().window());
}

TEST_F(CoordinatorTest, AValidDocumentIsCheckedAfterTheOverlayIsShown)
{
    Coordinator coordinator(environment(std::make_shared<FailingCreation>(persistence, 0)));
    coordinator.start();
    // Hidden first, so that its being visible below can only come from openDocuments.
    coordinator.windowManager().hideWindow();
    // Attached before the call, or a result reported early would be missed.
    QSignalSpy checked(&coordinator, &Coordinator::documentChecked);

    // Two paths are given but one result is expected, for the first. The second names no file, so
    // looking at it would show up as another signal or a message.
    coordinator.openDocuments({ Coordinator::onboardingDocumentPath(), home.path() + "/second" });
    // Visible as soon as the call returns, before the test waits for the check of the document.
    EXPECT_TRUE(coordinator.windowManager().isVisible());
    ASSERT_TRUE(pollUntil([&] { return checked.size() == 1; }));
    EXPECT_EQ(checked.first().at(0).toString(), Coordinator::onboardingDocumentPath());
    EXPECT_EQ(checked.first().at(1).toString(), "board");
    // Turns the loop once more, so that a late result for the second path would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(checked.size(), 1);
    EXPECT_TRUE(notifier.shownMessages().isEmpty());
}

TEST_F(CoordinatorTest, ADamagedDocumentIsToldAndChangesNothing)
{
    Coordinator coordinator(environment());
    coordinator.start();
    // The start may still have writes queued. They must reach the disk before the list is read, or
    // they would look like a change made by the document.
    persistence.flush();
    const QByteArray boardsBefore = readConfigFile("boards.json");
    const QString damaged = home.path() + "/damaged.lumidoc";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Well-formed JSON with a fitting type, but the size it states is out of all proportion to its
    // four characters of data.
    file.write("{\"type\":\"board\",\"originalSize\":99999999999,\"compressedData\":\"AAAA\"}");
    file.close();
    QSignalSpy checked(&coordinator, &Coordinator::documentChecked);

    coordinator.openDocuments({ damaged });
    ASSERT_TRUE(pollUntil([&] { return checked.size() == 1; }));
    // A failed check is reported by the same signal, with an empty type; that is how a receiver
    // tells the two outcomes apart.
    EXPECT_TRUE(checked.first().at(1).toString().isEmpty());
    ASSERT_EQ(notifier.shownMessages().size(), 1);
    EXPECT_TRUE(notifier.shownMessages().first().startsWith("Failed to open file: "));
    EXPECT_TRUE(coordinator.windowManager().isVisible());
    // Brings out a write the damaged document might have caused before the bytes are compared.
    persistence.flush();
    EXPECT_EQ(readConfigFile("boards.json"), boardsBefore);
}

TEST_F(CoordinatorTest, NoPathsStillShowTheOverlay)
{
    Coordinator coordinator(environment());
    coordinator.start();
    coordinator.windowManager().hideWindow();
    // An empty list still counts as a request to show the overlay.
    coordinator.openDocuments({});
    EXPECT_TRUE(coordinator.windowManager().isVisible());
}

TEST_F(CoordinatorTest, ATerminationSignalRightAfterAChangeLeavesItInTheBoardState)
{
    Coordinator coordinator(environment());
    coordinator.start();
    // Has to exist before the signal is raised, since the default action of SIGTERM would end the
    // test process.
    TerminationSignals watcher { SIGTERM };
    QObject::connect(
        &watcher, &TerminationSignals::received, &coordinator, &Coordinator::flushPendingSaves);
    AnnotationManager& store = *coordinator.annotationManager();
    Annotation item;
    item.id = QUuid::createUuid();
    item.type = AnnotationType::rectangle;
    item.points = { QPointF(10, 10), QPointF(60, 40) };
    item.bounds = QRectF(10, 10, 50, 30);
    store.appendAnnotation(item);
    // The change is still unsaved here, so the id found in the file later must come from the
    // flush.
    ASSERT_TRUE(store.appStateNeedsUpdate());

    std::raise(SIGTERM);
    const QString statePath = StatePersistence::boardStateFilePath(*store.currentBoardId());
    // The state file holds ids in upper case, while QUuid writes them in lower case.
    const QString id = item.id.toString(QUuid::WithoutBraces).toUpper();
    // The saver's quiet time never passes on the manual clock: only the flush can write it.
    ASSERT_TRUE(pollUntil([&] {
        QFile state(statePath);
        return state.open(QIODevice::ReadOnly) && state.readAll().contains(id.toUtf8());
    }));
}

TEST_F(CoordinatorTest, AStrokeWhoseReleaseWasNotYetHandledIsSavedByTheFlush)
{
    Coordinator coordinator(environment());
    coordinator.start();
    auto* content = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
    ASSERT_NE(content, nullptr);
    AnnotationManager& store = *coordinator.annotationManager();
    store.setCurrentTool(AnnotationType::pen, false);
    QWidget* canvas = &content->canvasView();
    // A press and a move without the release leave the stroke as the store's current annotation,
    // not yet in its list.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(150, 120));
    ASSERT_TRUE(store.currentAnnotation());

    // The flush first has to finish the open stroke, which moves it into the list, and then save;
    // saving alone would lose it.
    coordinator.flushPendingSaves();
    ASSERT_EQ(store.annotations().size(), 1u);
    // Read without a further flush: the file must be complete when flushPendingSaves returns.
    QFile state(StatePersistence::boardStateFilePath(*store.currentBoardId()));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_TRUE(state.readAll().contains(
        store.annotations().front().id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    // The release arrives after the stroke was already finished, and leaves no button held down
    // for later tests.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(150, 120));
}

TEST_F(CoordinatorTest, TheCanvasReachesTheStoresMarqueeAndHandles)
{
    Coordinator coordinator(environment());
    coordinator.start();
    auto* content = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
    ASSERT_NE(content, nullptr);
    AnnotationManager& store = *coordinator.annotationManager();
    // Covers x 100 to 300 and y 100 to 200, which puts its bottom-right handle at (300, 200).
    store.appendAnnotation(makeRectangle(100, 100, 200, 100));
    // Starts at x 600, far to the right of the marquee, which ends at x 320.
    store.appendAnnotation(makeRectangle(600, 100, 50, 50));
    const QUuid first = store.annotations().front().id;
    store.setCurrentTool(AnnotationType::move, false);
    QWidget* canvas = &content->canvasView();

    // A marquee from the empty canvas across the first rectangle selects it alone.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(80, 80));
    // The drag goes on in steps, so the canvas sees moves between the press and the release as it
    // would from a real pointer.
    QTest::mouseMove(canvas, QPoint(200, 150));
    QTest::mouseMove(canvas, QPoint(320, 220));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(320, 220));
    ASSERT_EQ(store.selectedAnnotations(), QSet<QUuid> { first });

    // The pointer rests on its bottom-right handle, which then dragged grows it; the opposite
    // corner stays.
    QMouseEvent hover(QEvent::MouseMove, QPointF(300, 200), canvas->mapToGlobal(QPointF(300, 200)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event carries no pressed button, so the canvas takes it as a hover. sendEvent delivers
    // it before returning, and the handle can be checked at once.
    QCoreApplication::sendEvent(canvas, &hover);
    EXPECT_EQ(
        coordinator.canvasEditing()->gesture().currentResizeHandle(), ResizeHandle::bottomRight);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(canvas, QPoint(320, 230));
    QTest::mouseMove(canvas, QPoint(340, 260));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(340, 260));
    // The drag from (300, 200) to (340, 260) adds 40 to the width and 60 to the height: 200 by 100
    // becomes 240 by 160, with the corner at (100, 100) unmoved.
    EXPECT_EQ(store.annotations().front().bounds, QRectF(100, 100, 240, 160));
}

TEST_F(CoordinatorTest, ShowingHidingAndPassthrough)
{
    Coordinator coordinator(environment());
    coordinator.start();
    WindowManager& windows = coordinator.windowManager();
    ASSERT_TRUE(windows.isVisible());
    AnnotationManager& store = *coordinator.annotationManager();
    // The id belongs to no item; it only puts the store into the state of editing a text, which
    // hiding must end.
    store.setCurrentlyEditingTextAnnotation(QUuid::createUuid());

    coordinator.toggleWindow();
    EXPECT_FALSE(windows.isVisible());
    EXPECT_FALSE(store.currentlyEditingTextAnnotation().has_value());

    coordinator.togglePassthrough(); // while hidden: only the mode changes
    EXPECT_TRUE(windows.isPassthroughMode());
    EXPECT_FALSE(windows.isVisible());

    coordinator.togglePassthrough(); // turning it off brings the overlay to the front
    EXPECT_FALSE(windows.isPassthroughMode());
    EXPECT_TRUE(windows.isVisible());

    coordinator.toggleWindow();
    // Read after the overlay is hidden, so that just the showing that follows can account for the
    // change.
    const bool focusBefore = store.textFocusToggle();
    coordinator.toggleWindow();
    EXPECT_TRUE(windows.isVisible());
    // The value has no meaning of its own: a flip asks for the text focus again, and it may come
    // some time after the overlay is shown.
    ASSERT_TRUE(pollUntil([&] { return store.textFocusToggle() != focusBefore; }));
}

TEST_F(CoordinatorTest, TheCanvasCursorIsChosenOnShowingAndEmptiedOnHidingAndPassthrough)
{
    // The cursor is held statically and outlives a coordinator, so it is cleared here and again at
    // the end to keep the tests apart.
    CustomCursor::reset();
    Coordinator coordinator(environment());
    coordinator.start();
    AnnotationManager& store = *coordinator.annotationManager();
    store.setCurrentTool(AnnotationType::pen, false);
    coordinator.programActions().updateCursor();
    // The cursor is not promised at once after updateCursor(), hence the wait; hiding and
    // passthrough further down must empty it immediately.
    ASSERT_TRUE(pollUntil([] { return CustomCursor::current() != nullptr; }));
    // The disc is 8 wider than the stroke: a thickness of 4 would give a cursor 12 wide and 12
    // high.
    const double side = store.currentStrokeThickness() + 8;
    EXPECT_EQ(CustomCursor::current()->size(), QSizeF(side, side)) << "the pen's disc";
    // The move tool's cursor follows the pointer's last place on the canvas: the open hand over
    // a picked item, the arrow beside it.
    store.setCurrentTool(AnnotationType::move, false);
    store.appendAnnotation(makeRectangle(100, 100, 200, 100));
    store.selectAllAnnotations();
    // Inside the rectangle, which covers 100 to 300 by 100 to 200. The later place (700, 500) lies
    // outside it and so gives the arrow.
    store.interaction().recordCursorPosition(QPointF(150, 150));
    coordinator.programActions().updateCursor();
    EXPECT_TRUE(pollUntil(
        [] { return CustomCursor::current() == CanvasCursor::standard(Qt::OpenHandCursor); }));
    store.interaction().recordCursorPosition(QPointF(700, 500));
    coordinator.programActions().updateCursor();
    EXPECT_TRUE(pollUntil([] { return CustomCursor::current() == CanvasCursor::arrow(); }));

    coordinator.toggleWindow();
    EXPECT_FALSE(CustomCursor::current());
    // Changed while hidden, so the cross that follows proves that the cursor is chosen anew on
    // showing and not brought back from before.
    store.setCurrentTool(AnnotationType::snip, false);
    coordinator.toggleWindow();
    EXPECT_TRUE(pollUntil(
        [] { return CustomCursor::current() == CanvasCursor::standard(Qt::CrossCursor); }));
    coordinator.togglePassthrough();
    EXPECT_FALSE(CustomCursor::current());
    CustomCursor::reset();
}

TEST_F(CoordinatorTest, TheOverlayHoldsTheBottomToolbarOfTheRegisteredCommands)
{
    Coordinator coordinator(environment());
    coordinator.start();
    auto* content = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
    ASSERT_NE(content, nullptr);
    // The overlay wraps the toolbar in another widget, whose content() has to be cast to reach the
    // buttons.
    auto* toolbar = qobject_cast<BottomToolbarView*>(content->bottomToolbar().content());
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->commandButton(QStringLiteral("change_tool_pen")));
    EXPECT_TRUE(toolbar->commandButton(QStringLiteral("change_tool_eraser")));
    EXPECT_TRUE(toolbar->commandButton(QStringLiteral("clear_annotations")));
    // Every button stands for a registered command.
    for (QWidget* item : toolbar->items()) {
        auto* button = qobject_cast<ToolbarButton*>(item);
        // A button's object name is the id of its command. Items that are no buttons, and buttons
        // without a name, have nothing to look up.
        if (!button || button->objectName().isEmpty())
            continue;
        EXPECT_TRUE(coordinator.commandRegistry()->getCommand(button->objectName()))
            << button->objectName().toStdString();
    }
}

// Zoomed with a picture of the screen below, as after a zoom.
void zoomIn(ZoomManager& zoom)
{
    // The pixels of the tiny picture are never set, since the tests ask only whether a picture is
    // held.
    zoom.setZoomScale(2);
    zoom.setZoomOffset(QSizeF(-30, -40));
    zoom.setCapturedBackgroundImage(
        std::make_shared<const QImage>(QSize(4, 4), QImage::Format_RGB32));
}

// The picture must go together with the zoom; one left behind would be an outdated view of the
// screen.
bool isUnzoomedWithoutPicture(const ZoomManager& zoom)
{
    return zoom.position().isUnzoomed() && !zoom.capturedBackgroundImage();
}

TEST_F(CoordinatorTest, TheOverlayShowsTheZoomableCanvasAndTheStoreReadsItsZoom)
{
    Coordinator coordinator(environment());
    coordinator.start();
    const auto* content
        = qobject_cast<ContentView*>(coordinator.windowManager().window()->contentView());
    ASSERT_NE(content, nullptr);
    const ZoomableView* view = &content->zoomableView();
    coordinator.zoomManager().setZoomScale(3);
    coordinator.zoomManager().setZoomOffset(QSizeF(5, 6));
    // The store holds the new values without being told of them by the test, so it follows the
    // zoom manager.
    EXPECT_EQ(coordinator.annotationManager()->zoomScale(), 3);
    EXPECT_EQ(coordinator.annotationManager()->zoomOffset(), QSizeF(5, 6));
    // The offset is taken off first and the rest divided by the scale: (11 - 5) / 3 = 2 and (12 -
    // 6) / 3 = 2.
    EXPECT_EQ(view->mapToCanvas(QPointF(11, 12)), QPointF(2, 2));
}

TEST_F(CoordinatorTest, ShowingHidingAndPassthroughOnStartUnzoomed)
{
    Coordinator coordinator(environment());
    coordinator.start();
    ZoomManager& zoom = coordinator.zoomManager();

    zoomIn(zoom);
    coordinator.toggleWindow(); // hides
    EXPECT_TRUE(isUnzoomedWithoutPicture(zoom));
    // Zoomed again before the next step, since the last one already cleared the zoom and the check
    // would otherwise prove nothing.
    zoomIn(zoom);
    coordinator.toggleWindow(); // shows
    EXPECT_TRUE(isUnzoomedWithoutPicture(zoom));

    zoomIn(zoom);
    coordinator.togglePassthrough(); // on
    EXPECT_TRUE(isUnzoomedWithoutPicture(zoom));
    zoomIn(zoom);
    coordinator.togglePassthrough(); // off: the zoom stays
    // Turning passthrough off is the exception of the four steps: the scale of 2 set just before
    // is still there.
    EXPECT_EQ(zoom.zoomScale(), 2);
}

TEST_F(CoordinatorTest, TheZoomOutLockIsKeptAcrossStarts)
{
    {
        // The inner block ends this coordinator before the next one opens the same home.
        Coordinator coordinator(environment());
        coordinator.start();
        coordinator.zoomManager().setIsZoomOutDisabled(true);
        // Changing the lock marks the state as needing a save.
        EXPECT_TRUE(coordinator.annotationManager()->appStateNeedsUpdate());
        coordinator.flushPendingSaves();
    }
    Coordinator again(environment());
    // The lock comes with the stored board state, so it is already there after construction,
    // without start().
    EXPECT_TRUE(again.zoomManager().isZoomOutDisabled());
}

// Zooming and panning ask for no save of their own, but the flush at quit writes them.
TEST_F(CoordinatorTest, TheFlushAtQuitKeepsTheZoomAndPanOfTheOpenBoard)
{
    Coordinator coordinator(environment());
    coordinator.start();
    coordinator.zoomManager().setZoomScale(1.5);
    coordinator.zoomManager().setZoomOffset(QSizeF(-120, 40));
    // Without this call nothing would write the new zoom, as no annotation was changed.
    coordinator.flushPendingSaves();
    const LoadResult<BoardState> stored
        = persistence.loadBoardState(*coordinator.annotationManager()->currentBoardId());
    ASSERT_TRUE(stored.isLoaded());
    // Scale and offset have exact binary forms, so they can be compared for equality after the
    // trip through the file.
    EXPECT_EQ(stored.value().zoomScale, 1.5);
    EXPECT_EQ(stored.value().zoomOffset, QSizeF(-120, 40));
}

// Needs no coordinator and no temporary home: the document is found through a static path and read
// directly.
TEST(CoordinatorOnboarding, TheBundledDocumentIsAValidBoard)
{
    const Expected<SharedImagesExportData> read
        = DocumentFile::read(Coordinator::onboardingDocumentPath());
    // On failure the reader's own message is printed, and the test stops before the missing result
    // is used.
    ASSERT_TRUE(read) << read.error().message.toStdString();
    ASSERT_EQ(read->exportData.type, ExportType::board);
    ASSERT_TRUE(read->exportData.board.has_value());
    EXPECT_EQ(read->exportData.board->board.name, "1. Welcome!");
    // A lower bound, so that annotations can be added to the document without changing the test.
    EXPECT_GE(read->exportData.board->state.annotations.size(), 5u);
}

} // namespace

namespace {

// The assistant is wired to the store, the zoom and the window: before the overlay exists a
// prompt ends at once, having captured nothing and sent nothing.
TEST_F(CoordinatorTest, TheAIAssistantReachesTheOverlayThroughTheWindowManager)
{
    // start() is left out on purpose of the case: the assistant exists after construction, but
    // there is no overlay yet to take a picture of.
    Coordinator coordinator(environment());
    ASSERT_TRUE(coordinator.isReady());
    AIManager* assistant = coordinator.aiManager();
    ASSERT_NE(assistant, nullptr);
    assistant->executePrompt(QStringLiteral("Draw a box"));
    // Checked straight after the call with no wait, so the failed capture must end the prompt
    // before executePrompt returns.
    EXPECT_EQ(assistant->errorMessage(), QStringLiteral("Failed to capture screenshot"));
    // If the assistant still counted as busy after the failure, it would look as if the prompt
    // were under way.
    EXPECT_FALSE(assistant->isProcessing());
}

} // namespace
