// What the user writes or names goes through the stores; none of it may reach the log.

#include "AnnotationManagerTestSupport.h"
#include "BoardManagerTestSupport.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/SerialQueue.h"
#include "platform/UuidText.h"
#include "services/ComboManager.h"
#include "services/ComboTestSupport.h"
#include "support/CategoryLog.h"
#include "support/TempHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every text the cases type holds this word; no log line may.
const QString marker = QStringLiteral("Kestrel");

// Adds a board store and a combo store to the annotation fixture, so that one test can drive all
// of them and read what they log.
class UserTextLoggingTest : public AnnotationManagerTest {
protected:
    UserTextLoggingTest()
    {
        boardStore = std::make_unique<BoardManager>(boardUndo, boardLists, defaults, clock);
        combos = std::make_unique<ComboManager>(queue, timer);
        registry = makeComboRegistry(*combos, *store, keybindings);
    }

    void settle()
    {
        // The queue is flushed first, so that whatever its work posts to this thread is there for
        // the event passes. The second pass takes up what handlers of the first may have posted.
        queue.flush();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Returns the annotation as it was created, still without the text; the callers use only its
    // id to reach the stored one.
    Annotation typedText(const QString& text)
    {
        const Annotation created = store->createEmptyTextAnnotation({ 40, 40 });
        endEvent();
        store->updateAnnotationText(created.id, text, true, true);
        endEvent();
        return created;
    }

    // Declared before defaults, whose initializer needs the path of this directory.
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
    // Declared last, so it is destroyed before the combos and key bindings it was made from.
    std::unique_ptr<CommandRegistry> registry;
};

struct UserTextCase {
    const char* what;
    std::function<void()> run;
};

TEST_F(UserTextLoggingTest, NoRecordHoldsWhatTheUserTypedOrNamed)
{
    // The cases run in this order on one fixture, so a later case finds what the earlier ones left
    // in the stores.
    const UserTextCase cases[] = {
        { "typing a text item, ending the edit and undoing it",
            [this] {
                const Annotation text = typedText(QStringLiteral("Kestrel meets at noon"));
                store->updateAnnotationText(
                    text.id, QStringLiteral("Kestrel meets at one"), true, true);
                store->stopEditingText(true);
                endEvent();
                store->undo();
                store->redo();
            } },
        { "sizing typed texts to their lines",
            [this] {
                const Annotation text = typedText(QStringLiteral("Kestrel\nsecond line"));
                store->stopEditingText(true);
                store->setSelectedAnnotations({ text.id });
                store->autoHeightSelectedText();
                store->autoSizeSelectedText();
            } },
        { "pasting or dropping text",
            [this] {
                store->handlePastedText(QStringLiteral("Kestrel password 4417"), { 10, 10 });
            } },
        { "naming, renaming, moving and deleting boards and folders",
            [this] {
                // The name is a path: the part before the slash is the folder that
                // renameFolderPath is given below.
                const std::optional<Board> board
                    = boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel board"));
                // A failed ASSERT_TRUE leaves only this lambda, so the log of the case is still
                // checked after c.run().
                ASSERT_TRUE(board);
                // Refused operations are run as well, since a message about a refusal could quote
                // the name just as easily. Here the same path is created twice.
                EXPECT_FALSE(
                    boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel board")));
                ASSERT_TRUE(boardStore->renameBoard(board->id, QStringLiteral("Kestrel renamed")));
                // Takes the name in the same folder, so that the rename after it is refused.
                boardStore->createBoard(QStringLiteral("Kestrel plans/Kestrel taken"));
                EXPECT_FALSE(boardStore->renameBoard(board->id, QStringLiteral("Kestrel taken")));
                ASSERT_TRUE(boardStore->renameFolderPath(
                    QStringLiteral("Kestrel plans"), QStringLiteral("Kestrel folder"), {}, false));
                EXPECT_FALSE(boardStore->renameFolderPath(
                    QStringLiteral("Kestrel missing"), QStringLiteral("Kestrel other"), {}, false));
                // A folder cannot be moved into itself.
                EXPECT_FALSE(boardStore->moveFolder(
                    QStringLiteral("Kestrel folder"), QStringLiteral("Kestrel folder/inner")));
                ASSERT_TRUE(boardStore->moveFolder(
                    QStringLiteral("Kestrel folder"), QStringLiteral("Kestrel parent")));
                boardStore->deleteFolderWithBoards(QStringLiteral("Kestrel parent"));
                // Closes the group that holds the deletion, so that undo has a finished group to
                // take back.
                boardUndo.closeEventGroup();
                boardUndo.undo();
            } },
        { "saving, running and deleting a combo named by the user",
            [this] {
                // The id and the second step hold the word in lower case, which is why the search
                // in the log ignores case.
                const Combo combo { QStringLiteral("kestrel_plan_")
                        + uuidString(QUuid::createUuid()),
                    QStringLiteral("Kestrel plan"),
                    { QStringLiteral("change_tool_pen"), QStringLiteral("combo_kestrel_missing") },
                    QStringLiteral("star") };
                combos->saveCombo(combo);
                settle();
                // Looked up only after settle(), because the combo store works through the queue.
                const CommandRegistry::CommandPointer command
                    = registry->getCommand(ComboManager::commandIdOf(combo.id));
                ASSERT_TRUE(command);
                store->executeCommand(*command);
                // Moves the fake timer far ahead in one go, so that the steps of the combo need no
                // real waiting.
                timer->advance(5000);
                combos->deleteCombo(combo);
                settle();
            } },
    };
    for (const UserTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one round of the loop: one log is gone before the next is made, and its lines
        // belong to this case alone.
        const CategoryLog log("app.lumivo.*");
        c.run();
        const QStringList lines = log.lines();
        // Without this check, a case that logs nothing, or a category pattern that matches
        // nothing, would pass without having tested anything.
        EXPECT_FALSE(lines.isEmpty()) << "the operations log what they do";
        EXPECT_TRUE(lines.filter(marker, Qt::CaseInsensitive).isEmpty())
            << lines.filter(marker, Qt::CaseInsensitive).join('\n').toStdString();
    }
}

} // namespace
