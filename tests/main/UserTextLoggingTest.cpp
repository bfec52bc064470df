// What the user writes, names, records, copies or chooses goes through every layer of the
// program; none of it may reach the log, in any category, at any level.

#include "appstate/BoardPaths.h"
#include "appstate/CombosFile.h"
#include "appstate/StatePersistence.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/AtomicFile.h"
#include "platform/ManualClock.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "platform/UuidText.h"
#include "services/ComboManager.h"
#include "services/ComboTestSupport.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/BoardManagerTestSupport.h"
#include "store/ClipboardOperations.h"
#include "store/InPlaceTextEdit.h"
#include "store/StateCapture.h"
#include "store/TextBoxLayout.h"
#include "store/TextItemCreation.h"
#include "support/CategoryLog.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakePalettePages.h"
#include "support/TempHome.h"
#include "support/TestCommand.h"
#include "ui/colorselector/ColorSelectorModel.h"
#include "ui/shortcuts/ShortcutRecorder.h"
#include "ui/shortcuts/ShortcutsTestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every text the cases type holds this word; no log line may.
const QString marker = QStringLiteral("Kestrel");

// Gathers the parts that a user's text passes through: the annotation store of the base class, a
// board store with its own undo manager, combos, shortcuts and persistence. The cases of the test
// share one instance, so boards and combos left by one are still there for the next. Members are
// initialised in the order declared: home comes before the defaults that take their path from it,
// and the queue and timer before the combos that use them.
class UserTextLoggingTest : public AnnotationManagerTest {
protected:
    UserTextLoggingTest()
    {
        boardStore = std::make_unique<BoardManager>(boardUndo, boardLists, defaults, clock);
        combos = std::make_unique<ComboManager>(queue, timer);
        // The registry is made from the combos and the keybindings, so it comes last here;
        // declared after them, it is also destroyed before them.
        registry = makeComboRegistry(*combos, *store, keybindings);
    }

    // The queue is flushed first, so that what its work posted to this thread is waiting when
    // events are processed. The second processEvents() delivers events that were posted while the
    // first call handled its own.
    void settle()
    {
        queue.flush();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Creates an empty text item and then types into it, closing the event after each step. The
    // annotation returned was copied before the typing, so its id is good for finding the item,
    // but its text is not the typed one.
    Annotation typedText(const QString& text)
    {
        const Annotation created = store->textItemCreation().createEmptyTextAnnotation({ 40, 40 });
        endEvent();
        InPlaceTextEdit(*store).updateAnnotationText(created.id, text, true, true);
        endEvent();
        return created;
    }

    TempHome home;
    ManualClock clock;
    UndoManager boardUndo;
    std::shared_ptr<MemoryBoardLists> boardLists = std::make_shared<MemoryBoardLists>();
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    std::unique_ptr<BoardManager> boardStore;
    SerialQueue queue { QStringLiteral("user text logging test") };
    std::shared_ptr<FakeStepTimer> timer = std::make_shared<FakeStepTimer>();
    InMemoryKeybindingsSource keybindings;
    std::unique_ptr<ComboManager> combos;
    std::unique_ptr<CommandRegistry> registry;
    StatePersistence persistence { clock };
    FakeGlobalHotKeys hotKeys;
    // The shortcut case records into its own keybindings, queue and registry, apart from the
    // in-memory source that the combo cases use.
    SerialQueue shortcutQueue { QStringLiteral("user text logging shortcuts") };
    KeybindingsManager shortcutKeybindings { hotKeys, shortcutQueue };
    CommandRegistry shortcutRegistry { CommandRegistryPeers { shortcutKeybindings } };
};

// Ctrl+Shift+K, as the recorder stores it.
Keybinding recordedShortcut()
{
    // The stored key code for K is 40, while the recording case sends 37 for the same key, so the
    // two numberings must not be mixed. The command flag stands for Ctrl.
    return Keybinding::fromKeyCode(
        40, ModifierFlags(ModifierFlags::command | ModifierFlags::shift));
}

// One operation on user text and how to run it. The trace prints what, so a failure names its
// case. alsoUnlogged defaults to an empty list, so a case gives one only if it handles something
// that the marker can't find.
struct UserTextCase {
    const char* what;
    std::function<void()> run;
    // What the case records, copies or types that holds no marker: no line may hold these either.
    std::function<QStringList()> alsoUnlogged = [] { return QStringList(); };
};

// Every category on at every level, the platform's and Qt's own too, while it lives.
class EveryCategoryOn {
public:
    // setFilterRules() replaces the rules set before instead of adding to them, which is why the
    // destructor has to state the starting rules in full.
    EveryCategoryOn() { QLoggingCategory::setFilterRules(QStringLiteral("*=true")); }
    // Back to the rules every test program starts with.
    ~EveryCategoryOn()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=true"));
    }
};

// A stored board whose first item lies far beyond the range items may lie in.
QByteArray boardWithAnItemOutOfRange()
{
    // The second point's x of 20000000 is what lies out of range, although the stored bounds still
    // say 10 by 10. The data holds no marker; in the case that loads it, the marker comes in
    // through the board's name.
    return R"({"annotations":[{"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":"pen",)"
           R"("fillStyle":{"color":{"red":1,"green":0,"blue":0,"opacity":1}},)"
           R"("borderStyle":{"color":{"red":0,"green":0,"blue":1,"opacity":1}},)"
           R"("cornerRadius":0,"bounds":[[0,0],[10,10]],"filled":false,"fontWeight":"regular",)"
           R"("points":[[0,0],[20000000,5]],"thickness":5}],)"
           R"("isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]})";
}

TEST_F(UserTextLoggingTest, NoRecordHoldsWhatTheUserTypedOrNamed)
{
    const UserTextCase cases[] = {
        { "typing a text item, ending the edit and undoing it",
            [this] {
                // The first text has 21 characters and the second 20, which are the two counts
                // that this case forbids in the log.
                const Annotation text = typedText(QStringLiteral("Kestrel meets at noon"));
                InPlaceTextEdit(*store).updateAnnotationText(
                    text.id, QStringLiteral("Kestrel meets at one"), true, true);
                InPlaceTextEdit(*store).stopEditingText(true);
                // Closes the event, so that undo() and redo() have a finished step to go over.
                endEvent();
                store->undo();
                store->redo();
            },
            // How long the text grows, keystroke by keystroke, is what was typed too.
            [] {
                return QStringList { QStringLiteral("21 characters"),
                    QStringLiteral("20 characters") };
            } },
        { "sizing typed texts to their lines",
            [this] {
                const Annotation text = typedText(QStringLiteral("Kestrel\nsecond line"));
                InPlaceTextEdit(*store).stopEditingText(true);
                // The two sizing calls take no id and work on the selection, so the item has to be
                // selected first.
                store->setSelectedAnnotations({ text.id });
                TextBoxLayout(*store).autoHeightSelectedText();
                TextBoxLayout(*store).autoSizeSelectedText();
            } },
        { "pasting or dropping text",
            [this] {
                store->clipboardOperations().handlePastedText(
                    QStringLiteral("Kestrel password 4417"), { 10, 10 });
            } },
        { "naming, renaming, moving and deleting boards and folders",
            [this] {
                // The part before the slash is the folder: this makes the board "Kestrel board" in
                // the folder "Kestrel plans", which the folder calls below then rename and move.
                const std::optional<Board> board
                    = boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel board"));
                ASSERT_TRUE(board);
                // The same path a second time is refused. Refused calls belong to the case as much
                // as successful ones, since the name must stay out of what is logged on failure
                // too.
                EXPECT_FALSE(
                    boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel board")));
                ASSERT_TRUE(boardStore->renameBoard(board->id, QStringLiteral("Kestrel renamed")));
                // Takes this name in the same folder, so that the rename on the next line collides
                // with it and is refused.
                boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel taken"));
                EXPECT_FALSE(boardStore->renameBoard(board->id, QStringLiteral("Kestrel taken")));
                ASSERT_TRUE(boardStore->renameFolderPath(
                    QStringLiteral("Kestrel plans"), QStringLiteral("Kestrel folder"), {}, false));
                EXPECT_FALSE(boardStore->renameFolderPath(
                    QStringLiteral("Kestrel missing"), QStringLiteral("Kestrel other"), {}, false));
                // Refused because the target lies inside the very folder that would move.
                EXPECT_FALSE(boardStore->moveFolder(
                    QStringLiteral("Kestrel folder"), QStringLiteral("Kestrel folder/inner")));
                ASSERT_TRUE(boardStore->moveFolder(
                    QStringLiteral("Kestrel folder"), QStringLiteral("Kestrel parent")));
                boardStore->deleteFolderWithBoards(QStringLiteral("Kestrel parent"));
                // Boards record into boardUndo and not into the annotation store's undo, so the
                // group is closed here by hand before undo() goes back over it.
                boardUndo.closeEventGroup();
                boardUndo.undo();
            } },
        { "writing a file the user chose where it cannot be written",
            [this] {
                const QString chosen = home.path() + QStringLiteral("/Kestrel plans");
                // A directory already bears the file's name, and a file can't be put in place of a
                // directory, so the write must fail.
                ASSERT_TRUE(QDir().mkpath(chosen + QStringLiteral("/Kestrel taken.png")));
                EXPECT_FALSE(writeFileAtomically(
                    chosen + QStringLiteral("/Kestrel taken.png"), QByteArray("picture")));
                // Here a plain file stands where the parent directory would have to be, so nothing
                // can be created below it.
                QFile inTheWay(home.path() + QStringLiteral("/Kestrel file"));
                ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
                inTheWay.close();
                EXPECT_FALSE(writeFileAtomically(
                    inTheWay.fileName() + QStringLiteral("/Kestrel.sketch"), QByteArray("doc")));
            } },
        { "opening a board whose stored items lie out of range",
            [this] {
                const QUuid named = QUuid::createUuid();
                boards.boards.push_back(Board { named, QStringLiteral("Kestrel board"), {}, {} });
                // Makes the board's file in its proper place first; its contents are then replaced
                // by the board with the item out of range.
                ASSERT_TRUE(persistence.createBoardState(named));
                QFile stored(StatePersistence::boardStateFilePath(named));
                ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
                stored.write(boardWithAnItemOutOfRange());
                // Closing writes out the buffered bytes, without which loadState() could read an
                // incomplete file.
                stored.close();
                const std::unique_ptr<AnnotationManager> opened = makeStore(named);
                EXPECT_TRUE(loadState(*opened, persistence, named, nullptr));
                // Brings any write still pending to its end while this case's log is still there
                // to take its lines.
                persistence.flush();
            } },
        { "recording a shortcut",
            [this] {
                const auto command = makeCommand(QStringLiteral("audit_test_command"));
                shortcutRegistry.registerCommand(command);
                ShortcutRecorder recorder(command, shortcutKeybindings, shortcutRegistry,
                    ShortcutRecorder::initialKeybinding(shortcutKeybindings, *command));
                recorder.startRecording();
                using namespace keys;
                // Each event carries the modifiers held before it, as from a keyboard: Ctrl comes
                // with none, Shift with Ctrl, and K with both. The recording is over once K has
                // gone down and up, although Ctrl and Shift are never released.
                sendKeys({ down(Qt::Key_Control, 29), down(Qt::Key_Shift, 42, Qt::ControlModifier),
                    down(Qt::Key_K, 37, Qt::ControlModifier | Qt::ShiftModifier),
                    up(Qt::Key_K, 37, Qt::ControlModifier | Qt::ShiftModifier) });
                EXPECT_FALSE(recorder.isRecording());
                shortcutQueue.flush();
            },
            [] { return QStringList { recordedShortcut().displayString() }; } },
        { "copying a colour",
            [this] {
                FakePalettePages pages;
                ManualClock selectorClock;
                ColorSelectorModel selector(*store, nullptr, &pages, selectorClock);
                selector.appear();
                // The selector puts off some of its steps when it appears. Moving its manual clock
                // makes them due, and they are run before the field is edited.
                selectorClock.advance(0.001);
                selector.delayedSteps().runDueSteps();
                selector.setFocused(ColorSelectorModel::TextField::hex, true);
                selector.editText(ColorSelectorModel::TextField::hex, QStringLiteral("4B7A2C"));
                selector.copyCurrentColorToClipboard();
                // Shows that the copy took place, so there was a colour that could have been
                // logged. The text was typed without "#" and is copied with it; the forbidden text
                // leaves it out and so matches both forms.
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#4B7A2C"));
            },
            [] { return QStringList { QStringLiteral("4B7A2C") }; } },
        { "running a combo read from an older file, whose id has no UUID",
            [this] {
                // Unlike the id in the next case, this one does not end in a UUID. It holds the
                // marker in lower case, which the search finds too because it ignores case.
                const Combo older { QStringLiteral("kestrel_plan"), QStringLiteral("Kestrel plan"),
                    { QStringLiteral("change_tool_pen") }, QStringLiteral("star") };
                const Expected<QByteArray> bytes = encodeCombosFile({ older });
                ASSERT_TRUE(bytes);
                ASSERT_TRUE(writeFileAtomically(ComboManager::combosFilePath(), *bytes));
                // A manager of its own, made after the file is in place, since the fixture's was
                // built before the file existed.
                ComboManager read(queue, timer);
                const std::unique_ptr<CommandRegistry> commands
                    = makeComboRegistry(read, *store, keybindings);
                // The lookup below needs the combo's command in the registry, so the queued work
                // and the events it posts must be done first.
                settle();
                const CommandRegistry::CommandPointer command
                    = commands->getCommand(ComboManager::commandIdOf(older.id));
                ASSERT_TRUE(command);
                CommandRunner(store.get()).run(*command);
                // Moves the fake timer on, so that the combo's timed steps come due without real
                // waiting.
                timer->advance(5000);
                settle();
            } },
        { "saving, running and deleting a combo named by the user",
            [this] {
                // The second step names a command that no combo here provides, so the run also
                // meets a step it can't carry out, and the marker is in that step's id as well.
                const Combo combo { QStringLiteral("kestrel_plan_")
                        + uuidString(QUuid::createUuid()),
                    QStringLiteral("Kestrel plan"),
                    { QStringLiteral("change_tool_pen"), QStringLiteral("combo_kestrel_missing") },
                    QStringLiteral("star") };
                combos->saveCombo(combo);
                settle();
                const CommandRegistry::CommandPointer command
                    = registry->getCommand(ComboManager::commandIdOf(combo.id));
                ASSERT_TRUE(command);
                CommandRunner(store.get()).run(*command);
                timer->advance(5000);
                combos->deleteCombo(combo);
                settle();
            } },
    };
    // Made before the loop, so that the cases run with the rules already wide open; its destructor
    // restores them however the test is left.
    const EveryCategoryOn everyCategory;
    for (const UserTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case keeps the lines of one apart from those of the next, so that a
        // match points to the operation that wrote it.
        const CategoryLog log("*");
        // A failed ASSERT inside a case returns from its lambda only: the lines logged so far are
        // still searched, and the cases after it still run.
        c.run();
        const QStringList lines = log.lines();
        // Without this check, a case that logged nothing would pass with nothing searched.
        EXPECT_FALSE(lines.isEmpty()) << "the operations log what they do";
        // The marker is looked for in each case, followed by the case's own texts. Ignoring case
        // matters for ids such as "kestrel_plan", which hold the marker in lower case.
        for (const QString& unlogged : QStringList { marker } + c.alsoUnlogged()) {
            const QStringList holding = lines.filter(unlogged, Qt::CaseInsensitive);
            EXPECT_TRUE(holding.isEmpty()) << "holding \"" << unlogged.toStdString() << "\":\n"
                                           << holding.join('\n').toStdString();
        }
    }
}

} // namespace
