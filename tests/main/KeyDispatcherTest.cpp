/*
 * Checks how KeyDispatcher decides, for a single key press, between running a command and leaving
 * the key to the focused widget. The fixture shows a real window with text fields and a plain
 * canvas, and joins the dispatcher to a registry, a store, keybindings and fake panels. A test
 * sets the scene through focus, panel state and bindings, sends a key with press(), then reads the
 * outcome and the commands' run counts. Focus is Qt's own, so the window has to be active before a
 * test can rely on it.
 */
#include "main/KeyDispatcher.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/CommandTestSupport.h"
#include "platform/SerialQueue.h"
#include "platform/UuidText.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "support/CategoryLog.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace {

// Tests set the public fields directly, and the dispatcher sees them through the overridden
// questions.
class FakePanels final : public KeyDispatchPanels {
public:
    bool isCommandPaletteShown() const override { return paletteShown; }
    // Follows Qt's real focus: a test has to set `searchField` and also focus it. It is
    // independent of `paletteShown`, so the palette can be open without having the focus.
    bool isCommandPaletteFocused() const override
    {
        return searchField && QApplication::focusWidget() == searchField;
    }
    bool isBoardExplorerFocused() const override { return focus == Focus::boardExplorer; }
    bool isLayersExplorerFocused() const override { return focus == Focus::layersExplorer; }
    bool boardExplorerReserves(const Keybinding& keybinding) const override
    {
        return boardExplorerKeys.contains(keybinding);
    }
    bool layersExplorerReserves(const Keybinding&) const override { return false; }
    // Changes `focus` so that a test can tell from the field whether the dispatcher took the focus
    // away.
    void clearExplorerFocus() override { focus = Focus::none; }

    enum class Focus { none, boardExplorer, layersExplorer };
    bool paletteShown = false;
    QWidget* searchField = nullptr; // stands in for the palette's search field
    Focus focus = Focus::none;
    QSet<Keybinding> boardExplorerKeys;
};

// A key press as the window system delivers it, with its X11 key code.
struct Press {
    // The raw Linux code from input-event-codes.h; press() turns it into the X11 code.
    quint32 evdev;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

class KeyDispatcherTest : public AnnotationManagerTest {
protected:
    // Runs after the members below are built, so the dispatcher can be given references to them.
    KeyDispatcherTest()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* field : std::initializer_list<QWidget*> {
                 &lineEdit, &spinBox, &textEdit, &plainTextEdit, &searchField })
            layout->addWidget(field);
        canvas.setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(&canvas);
        window.show();
        window.activateWindow();
        // Activation is asynchronous, and until it is done QApplication::focusWidget() does not
        // report the window's fields. This is EXPECT because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        canvas.setFocus();

        KeyDispatcherPeers peers {
            .keybindings = keybindings, .annotationManager = *store, .commandRegistry = registry
        };
        peers.panels = &panels;
        peers.combos = &combos;
        dispatcher = std::make_unique<KeyDispatcher>(peers);
    }

    // The registry and the test share the command, so the test can read `runs` after a key was
    // dispatched. A command that was not added here cannot run, even if its id has a default
    // shortcut.
    std::shared_ptr<TestCommand> add(const QString& id)
    {
        auto command = makeCommand(id);
        registry.registerCommand(command);
        return command;
    }

    KeyboardManagerDelegate::Outcome press(const Press& p)
    {
        // X11 key codes are the evdev codes plus 8: KEY_Z is 44 and is sent as 52.
        QKeyEvent event(QEvent::KeyPress, p.key, p.modifiers, p.evdev + 8, 0, 0, p.text);
        // Asks the dispatcher directly and returns its decision. The event is not delivered to a
        // widget, so passOn from here types nothing; typeText() is for tests that need the text to
        // arrive.
        return dispatcher->keyboardManager(monitor, event);
    }

    // Keys as the window system delivers them to the window, one character at a time.
    void typeText(const char* text)
    {
        // Sent to the QWindow, from where Qt routes the character to whichever widget has the
        // focus.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window.windowHandle(), *c);
    }

    static constexpr auto passOn = KeyboardManagerDelegate::Outcome::passOn;
    static constexpr auto consume = KeyboardManagerDelegate::Outcome::consume;

    // Ctrl+Z, "undo" by default.
    const Press ctrlZ { KEY_Z, Qt::Key_Z, Qt::ControlModifier };
    // Ctrl+Shift+P, the high-priority "toggle_command_palette".
    const Press ctrlShiftP { KEY_P, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier };
    // R, "change_tool_rectangle".
    const Press plainR { KEY_R, Qt::Key_R, Qt::NoModifier, QStringLiteral("r") };

    // Declared first, so it exists before the keybindings are built and goes after them.
    TempHome home;
    FakeGlobalHotKeys hotKeys;
    // Comes before `keybindings`, which is constructed with it.
    SerialQueue queue { QStringLiteral("dispatch test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    TestCombos combos;
    CommandRegistry registry { CommandRegistryPeers {
        keybindings, store.get(), nullptr, &combos } };
    FakePanels panels;
    KeyboardManager monitor;
    // Declared after the registry, keybindings and panels it works with, so it is destroyed before
    // them.
    std::unique_ptr<KeyDispatcher> dispatcher;

    // Must stay above the fields. The layout makes them children of the window, and members are
    // destroyed in reverse order, so they leave their parent first; otherwise the window would
    // delete objects that were not allocated with new.
    QWidget window;
    QLineEdit lineEdit;
    QSpinBox spinBox;
    QTextEdit textEdit;
    QPlainTextEdit plainTextEdit;
    QLineEdit searchField;
    // Takes no text, so focus here leaves a key free to be a shortcut.
    QWidget canvas;
};

TEST_F(KeyDispatcherTest, ABoundKeyRunsItsCommandThroughTheStore)
{
    const auto undo = add("undo");
    EXPECT_EQ(press(ctrlZ), consume);
    EXPECT_EQ(undo->runs, 1);
    EXPECT_EQ(store->recentCommands(), QStringList { "undo" });

    // No registered command has Ctrl+Q, so the key is left to others.
    EXPECT_EQ(press({ KEY_Q, Qt::Key_Q, Qt::ControlModifier }), passOn);
    // A key without a key code of ours (Print) is passed on.
    EXPECT_EQ(press({ KEY_PRINT, Qt::Key_Print }), passOn);
    EXPECT_EQ(undo->runs, 1);
}

TEST_F(KeyDispatcherTest, TheForwardDeleteKeyRunsWhatBackspaceRunsUnlessItHasAShortcutOfItsOwn)
{
    const auto deleteSelected = add("delete_selected_annotations");
    const Press forwardDelete { KEY_DELETE, Qt::Key_Delete };
    EXPECT_EQ(press(forwardDelete), consume);
    EXPECT_EQ(press({ KEY_BACKSPACE, Qt::Key_Backspace }), consume);
    EXPECT_EQ(deleteSelected->runs, 2);
    // With a modifier it is the modified Backspace, which nothing is bound to.
    EXPECT_EQ(press({ KEY_DELETE, Qt::Key_Delete, Qt::ShiftModifier }), passOn);

    // In a text field it deletes text.
    lineEdit.setFocus();
    EXPECT_EQ(press(forwardDelete), passOn);
    canvas.setFocus();
    EXPECT_EQ(deleteSelected->runs, 2);

    const auto undo = add("undo");
    // The key's own binding now wins over the Backspace fallback, so undo runs and the delete
    // count stays at 2.
    registry.updateCommandKeybinding(
        QStringLiteral("undo"), Keybinding::fromKeyCode(KeyDispatcher::forwardDeleteKeyCode, {}));
    EXPECT_EQ(press(forwardDelete), consume);
    EXPECT_EQ(undo->runs, 1);
    EXPECT_EQ(deleteSelected->runs, 2);
}

TEST_F(KeyDispatcherTest, WhileAShortcutIsRecordedEveryKeyIsPassedOn)
{
    const auto undo = add("undo");
    // The same Ctrl+Z would otherwise run undo, as the command is registered and the canvas has
    // the focus.
    keybindings.setIsRecordingHotKey(true);
    EXPECT_EQ(press(ctrlZ), passOn);
    EXPECT_EQ(undo->runs, 0);
}

TEST_F(KeyDispatcherTest, AFocusedTextFieldKeepsEveryKeyShortcutsIncluded)
{
    const auto undo = add("undo");
    const auto paletteCommand = add("toggle_command_palette");
    const auto rectangle = add("change_tool_rectangle");
    // The list type is spelled out because the elements are pointers to different classes, from
    // which no common type is deduced.
    for (QWidget* field :
        std::initializer_list<QWidget*> { &lineEdit, &spinBox, &textEdit, &plainTextEdit }) {
        SCOPED_TRACE(field->metaObject()->className());
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        for (const Press& key : { ctrlZ, ctrlShiftP, plainR })
            EXPECT_EQ(press(key), passOn);
    }
    // Run counts only grow, so a sum of 0 means that none of the three ran.
    EXPECT_EQ(undo->runs + paletteCommand->runs + rectangle->runs, 0);

    // Editing a text of the board in place does the same.
    canvas.setFocus();
    // A random id is enough, though no such annotation is on the board: the dispatcher goes by
    // whether one is set. The canvas has the focus, so this mark alone holds back the key.
    store->setCurrentlyEditingTextAnnotation(QUuid::createUuid());
    EXPECT_EQ(press(ctrlZ), passOn);
    EXPECT_EQ(undo->runs, 0);
}

TEST_F(KeyDispatcherTest, ThePaletteSearchFieldGetsLettersWhileHighPriorityShortcutsRun)
{
    const auto paletteCommand = add("toggle_command_palette");
    const auto rectangle = add("change_tool_rectangle");
    const auto undo = add("undo");
    panels.paletteShown = true;
    panels.searchField = &searchField;
    searchField.setFocus();

    // R is bound to a registered command, yet it belongs to the search text while the field has
    // the focus.
    EXPECT_EQ(press(plainR), passOn);
    EXPECT_EQ(press(ctrlShiftP), consume);
    EXPECT_EQ(paletteCommand->runs, 1);
    EXPECT_EQ(rectangle->runs, 0);
    // The board's undo is not the search text's: the palette lets it through to run.
    EXPECT_EQ(press(ctrlZ), consume);
    EXPECT_EQ(undo->runs, 1);
}

TEST_F(KeyDispatcherTest, HighPriorityNeedsCommandOptionOrControl)
{
    const auto shortcuts = add("toggle_keyboard_shortcuts"); // Shift+/
    const auto left = add("toggle_left_toolbar"); // Ctrl+Shift+Left
    const auto selector = add("toggle_color_selector"); // control+C
    // Open but without a search field, so the canvas keeps the focus: being shown is enough to
    // hold back Shift+/.
    panels.paletteShown = true;

    // Shift turns the Qt key into a question mark, while the evdev code remains that of the slash
    // key.
    EXPECT_EQ(press({ KEY_SLASH, Qt::Key_Question, Qt::ShiftModifier, "?" }), passOn);
    EXPECT_EQ(shortcuts->runs, 0);
    EXPECT_EQ(press({ KEY_LEFT, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier }), consume);
    EXPECT_EQ(left->runs, 1);
    EXPECT_EQ(press({ KEY_C, Qt::Key_C, Qt::MetaModifier }), passOn);
    // Meta+Alt is how the program's `control` modifier is pressed here; Meta alone, just above,
    // does not match it.
    EXPECT_EQ(press({ KEY_C, Qt::Key_C, Qt::MetaModifier | Qt::AltModifier }), consume);
    EXPECT_EQ(selector->runs, 1);
    // A control+option shortcut is the same press.
    keybindings.updateKeybinding("toggle_color_selector",
        Keybinding(
            QStringLiteral("C"), ModifierFlags(ModifierFlags::control | ModifierFlags::option)));
    EXPECT_EQ(press({ KEY_C, Qt::Key_C, Qt::MetaModifier | Qt::AltModifier }), consume);
    EXPECT_EQ(selector->runs, 2);

    panels.paletteShown = false;
    // The very press that was passed on above now runs, since only the open palette restricted it.
    EXPECT_EQ(press({ KEY_SLASH, Qt::Key_Question, Qt::ShiftModifier, "?" }), consume);
    EXPECT_EQ(shortcuts->runs, 1);
}

// The palette pages' toggles take their places from their rows, among the other commands.
TEST(KeyDispatcherOrderTest, HighPriorityCommandsAreTriedInTheirFixedOrder)
{
    // Compares the whole list with its order, so adding or moving a high-priority command needs a
    // matching change here.
    EXPECT_EQ(KeyDispatcher::highPriorityCommandIds(),
        QStringList({ "toggle_corner_radius_editor", "toggle_layer_search",
            "toggle_color_pick_mode", "toggle_color_selector", "focus_active_board",
            "focus_board_explorer", "toggle_right_toolbar", "toggle_left_toolbar",
            "toggle_bottom_toolbar", "toggle_folders", "toggle_font_family", "toggle_combos",
            "toggle_keyboard_shortcuts", "toggle_ui", "escape", "toggle_board_search",
            "toggle_command_palette", "toggle_settings", "check_for_updates" }));
}

TEST_F(KeyDispatcherTest, AComboThatListsAHighPriorityCommandRunsWithThePaletteOpen)
{
    // The combos must be filled in before registerComboCommands() reads them. The id "show_ui"
    // becomes the command "combo_show_ui".
    combos.comboIds = { "show_ui" };
    // Only toggle_ui is on the high-priority list, change_tool_pen is not: one such step is enough
    // to lift the whole combo.
    combos.stepsOfCombo.insert("combo_show_ui", { "change_tool_pen", "toggle_ui" });
    registry.registerComboCommands();
    // 38 is J in the program's key codes; the `command` modifier is matched by Qt's
    // ControlModifier in the press below.
    const Keybinding ctrlJ = Keybinding::fromKeyCode(38, ModifierFlags(ModifierFlags::command));
    registry.updateCommandKeybinding("combo_show_ui", ctrlJ);
    panels.paletteShown = true;

    EXPECT_EQ(press({ KEY_J, Qt::Key_J, Qt::ControlModifier }), consume);
    // The registry hands out the base type, so the cast is needed to reach `runs`; it yields null
    // if the combo is another kind of command.
    const auto combo = std::dynamic_pointer_cast<TestCommand>(registry.getCommand("combo_show_ui"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->runs, 1);
}

TEST_F(KeyDispatcherTest, ASharedShortcutOpensTheListAndRunsNoneOfThem)
{
    const auto paletteCommand = add("toggle_command_palette");
    const auto other = add("undo");
    // Gives undo the palette's shortcut on top of the palette's own, so that one press matches two
    // commands.
    registry.updateCommandKeybinding("undo", *keybindings.getKeybinding("toggle_command_palette"));

    // The command that opens the list is not registered yet, but the ambiguous press is still
    // consumed rather than passed on or given to one of the two.
    EXPECT_EQ(press(ctrlShiftP), consume);
    EXPECT_EQ(paletteCommand->runs + other->runs, 0);

    const auto list = add("toggle_keyboard_shortcuts");
    EXPECT_EQ(press(ctrlShiftP), consume);
    EXPECT_EQ(list->runs, 1);
    EXPECT_EQ(paletteCommand->runs + other->runs, 0);
}

TEST_F(KeyDispatcherTest, TheShowHideShortcutIsConsumedWithoutRunning)
{
    const auto showHide = add("toggle_window_visibility"); // Super+Alt+F
    // The key is swallowed: it reaches neither the focused widget nor the command.
    EXPECT_EQ(press({ KEY_F, Qt::Key_F, Qt::MetaModifier | Qt::AltModifier }), consume);
    EXPECT_EQ(showHide->runs, 0);
}

TEST_F(KeyDispatcherTest, ExplorersKeepTheirKeysAndLoseTheFocusToCommands)
{
    const auto rectangle = add("change_tool_rectangle");
    const auto forward = add("bring_forward"); // Ctrl+]
    // Made by the same conversion from a key event that real presses go through, so that it
    // compares equal to the binding the dispatcher asks about.
    const Keybinding r = *Keybinding::fromKeyEvent(
        QKeyEvent(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, KEY_R + 8, 0, 0));
    panels.boardExplorerKeys.insert(r);

    panels.focus = FakePanels::Focus::boardExplorer;
    EXPECT_EQ(press(plainR), passOn);
    EXPECT_EQ(rectangle->runs, 0);

    panels.boardExplorerKeys.clear();
    // With nothing reserved the same key runs its command, and running it takes the focus from the
    // explorer.
    EXPECT_EQ(press(plainR), consume);
    EXPECT_EQ(rectangle->runs, 1);
    EXPECT_EQ(panels.focus, FakePanels::Focus::none);

    panels.focus = FakePanels::Focus::layersExplorer;
    EXPECT_EQ(press({ KEY_RIGHTBRACE, Qt::Key_BracketRight, Qt::ControlModifier }), consume);
    EXPECT_EQ(forward->runs, 1);
    // Not every command takes the focus: bring_forward leaves it with the layers explorer, while
    // the plain R that follows clears it.
    EXPECT_EQ(panels.focus, FakePanels::Focus::layersExplorer);
    EXPECT_EQ(press(plainR), consume);
    EXPECT_EQ(panels.focus, FakePanels::Focus::none);
}

TEST_F(KeyDispatcherTest, UpAndDownStepTheNumberOfAFocusedLineEdit)
{
    // Plain arrows step by 1, Alt by 0.1 and Shift+Alt by 10: 1.25 becomes 2.25 or 1.35, and 5
    // becomes 15. Spaces around the number are dropped and the result may go below zero, as 0.05 -
    // 0.1 = -0.05. The results are compared as text, so a stray rounding digit would fail.
    const struct {
        const char* before;
        Press key;
        const char* after;
    } cases[] = {
        { "1.25", { KEY_UP, Qt::Key_Up, Qt::AltModifier }, "1.35" },
        { "1.25", { KEY_UP, Qt::Key_Up }, "2.25" },
        { "5", { KEY_UP, Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier }, "15" },
        { "5", { KEY_DOWN, Qt::Key_Down }, "4" },
        { " 0.5 ", { KEY_DOWN, Qt::Key_Down, Qt::AltModifier }, "0.4" },
        { "0.05", { KEY_DOWN, Qt::Key_Down, Qt::AltModifier }, "-0.05" },
    };
    lineEdit.setFocus();
    QSignalSpy finished(&lineEdit, &QLineEdit::editingFinished);
    // Whoever listens to what the user types hears the stepped number.
    QSignalSpy edited(&lineEdit, &QLineEdit::textEdited);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // setText() does not emit textEdited, so the signal checked below comes from the key
        // press.
        lineEdit.setText(c.before);
        EXPECT_EQ(press(c.key), consume);
        EXPECT_EQ(lineEdit.text(), c.after);
        ASSERT_FALSE(edited.isEmpty());
        // Takes the newest entry off the spy, which should then be empty for the next case.
        EXPECT_EQ(edited.takeLast().at(0).toString(), c.after);
    }
    // This spy is not emptied in the loop, so it holds one editingFinished for each case.
    EXPECT_EQ(finished.count(), int(std::size(cases)));

    // Text that is not a number keeps its arrows.
    lineEdit.setText("12px");
    EXPECT_EQ(press({ KEY_UP, Qt::Key_Up }), passOn);
    EXPECT_EQ(lineEdit.text(), "12px");
}

TEST_F(KeyDispatcherTest, CommandsRunFromKeysAreReported)
{
    QStringList reported;
    int cursorRefreshes = 0;
    // Leaves out the panels and combos that the fixture's dispatcher has; this one works without
    // them.
    KeyDispatcherPeers peers {
        .keybindings = keybindings, .annotationManager = *store, .commandRegistry = registry
    };
    QObject listening; // ends the connection before `reported` goes
    QObject::connect(&registry.runner(), &CommandRunner::commandRun, &listening,
        [&reported](const BaseCommand& command, CommandOrigin origin) {
            if (origin == CommandOrigin::key)
                reported.append(command.id());
        });
    peers.updateCursor = [&cursorRefreshes] { ++cursorRefreshes; };
    // Shares the registry and store with the fixture's dispatcher, which sees neither key because
    // both are handed straight to this one.
    KeyDispatcher reporting(peers);
    add("undo");
    add("toggle_command_palette");

    QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, KEY_Z + 8, 0, 0);
    QKeyEvent p(
        QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, KEY_P + 8, 0, 0);
    reporting.keyboardManager(monitor, z);
    reporting.keyboardManager(monitor, p);
    EXPECT_EQ(reported, QStringList { "undo" });
    // Only undo refreshes the cursor at once and is reported as run by a key; the high-priority
    // palette shortcut does neither. The two later refreshes, one for each key, bring the count
    // from 1 to 3.
    EXPECT_EQ(cursorRefreshes, 1);
    // Both keys refresh the cursor once more, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&cursorRefreshes] { return cursorRefreshes == 3; }));
}

TEST_F(KeyDispatcherTest, OnlyTheCommandsKeysRanReachTheLog)
{
    const auto undo = add("undo");
    add("change_tool_rectangle");
    // A combo made on the combos page: its id begins with the name the user typed.
    const QString uuid = uuidString(QUuid::createUuid());
    const QString combo = QStringLiteral("combo_private_plans_") + uuid;
    add(combo);
    registry.updateCommandKeybinding(combo, Keybinding::fromKeyCode(97, {})); // F6
    // Puts the dispatcher in the path of keys sent to the window, so that typeText() passes
    // through it too; press() does not need this.
    monitor.setDelegate(dispatcher.get());
    // Starts after the commands and the binding are set up, so that the log holds mainly what the
    // presses cause.
    const CategoryLog log("app.lumivo.*");
    // What the presses logged, a line each (ending a recording registers the hot keys again, and
    // the keybindings' save of the binding above may end at any time in between).
    const auto logged = [&log] {
        // Works on a copy of the lines, so it can be called again later and then returns the whole
        // log so far.
        QStringList lines = log.lines();
        lines.removeIf([](const QString& line) {
            return line.startsWith(QStringLiteral("Registered the global shortcut"))
                || line == QStringLiteral("Keybindings saved");
        });
        return lines.join(u'\n').toStdString();
    };

    // Typed where text goes: a field, the palette's search field, the text of an item.
    lineEdit.setFocus();
    typeText("sk-QWERTY");
    panels.paletteShown = true;
    panels.searchField = &searchField;
    searchField.setFocus();
    // Contains an R, the key of the registered rectangle command, so the field's text also shows
    // that no shortcut swallowed it.
    typeText("i>draw");
    canvas.setFocus();
    store->setCurrentlyEditingTextAnnotation(QUuid::createUuid());
    EXPECT_EQ(press(plainR), passOn);
    // Has to be reset, or the Ctrl+Z that should run at the end would still be passed on.
    store->setCurrentlyEditingTextAnnotation(std::nullopt);
    panels.paletteShown = false;
    // Pressed on the canvas while recording, without a key code, or bound to nothing.
    keybindings.setIsRecordingHotKey(true);
    EXPECT_EQ(press(ctrlZ), passOn);
    keybindings.setIsRecordingHotKey(false);
    EXPECT_EQ(press({ KEY_PRINT, Qt::Key_Print }), passOn);
    EXPECT_EQ(press({ KEY_Q, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q") }), passOn);
    // Shows that the characters did arrive, so the empty log below is not just the result of keys
    // that were never delivered.
    EXPECT_EQ(lineEdit.text(), QStringLiteral("sk-QWERTY"));
    EXPECT_EQ(searchField.text(), QStringLiteral("i>draw"));
    EXPECT_EQ(logged(), "");

    // A key that runs a command leaves its id, a user's combo by its UUID alone.
    EXPECT_EQ(press(ctrlZ), consume);
    EXPECT_EQ(press({ KEY_F6, Qt::Key_F6 }), consume);
    EXPECT_EQ(undo->runs, 1);
    // Only the part typed by the user is replaced: "combo_private_plans_" and the UUID are logged
    // as "combo_…_" and the same UUID, which still tells combos apart.
    const QString loggedCombo = QStringLiteral("combo_…_") + uuid;
    // Two lines for each command, in the order pressed. An ordinary command is logged with its
    // name in the second line, a user's combo with the shortened id in both, as its name would
    // reveal the typed text.
    EXPECT_EQ(logged(),
        (QStringList { QStringLiteral("handled via command! undo"),
             QStringLiteral("executing Name of undo"),
             QStringLiteral("handled via command! ") + loggedCombo,
             QStringLiteral("executing ") + loggedCombo })
            .join(u'\n')
            .toStdString());
}

} // namespace
