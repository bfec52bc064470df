/*
 * Tests the command registry through its public calls: finding a command by id or by shortcut,
 * rebinding, listing conflicts, keeping a sorted list and rebuilding after a notification. A test
 * registers commands through the fixture, changes shortcuts through the registry or directly in
 * the keybindings behind it, then compares what the lookups return. The lookups can differ, since
 * a shortcut leads to one command while the conflict list can name several. Two scope-bound
 * helpers watch side effects, one counting notifications and one collecting log records, so the
 * place where a test creates them decides what they see.
 */
#include "CommandTestSupport.h"

#include "models/DefaultKeybindings.h"
#include "platform/NotificationCenter.h"

#include <QKeyEvent>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace {

// These flags are the names used in the shortcut table, not the keys of a Linux keyboard. The key
// press test below shows Qt's ControlModifier matching a command shortcut and Meta with Alt
// matching a control one.
constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;

using Ids = std::vector<std::string>;

// Keeps order and duplicates, so one comparison checks both which commands came back and in what
// order, and a failure prints readable ids.
Ids idsOf(const std::vector<CommandRegistry::CommandPointer>& commands)
{
    Ids ids;
    for (const auto& command : commands)
        ids.push_back(command->id().toStdString());
    return ids;
}

// Counts postings of one notification while it lives.
class Postings {
public:
    explicit Postings(QLatin1StringView name)
    {
        // The callback captures this, so the object must stay where it was built; its QObject
        // member already rules out copying. Passing context_ ties the observation to an object
        // that ends together with the counter.
        NotificationCenter::instance().observe(
            QString(name), &context_, [this](const QVariantMap&) { ++count; });
    }
    int count = 0;

private:
    QObject context_;
};

// Every log record of the program's categories, debug included, while it lives.
class AllLogRecords {
public:
    AllLogRecords()
    {
        // Set before the handler goes in, because handle looks here for the place to store a
        // message.
        current() = this;
        // Qt runs a newly installed filter over the categories that already exist as well as over
        // later ones, so loggers created before this object are switched to debug too.
        previousFilter_ = QLoggingCategory::installFilter(&AllLogRecords::enableAll);
        previousHandler_ = qInstallMessageHandler(&AllLogRecords::handle);
    }
    ~AllLogRecords()
    {
        // The handler is put back first, so no further message is routed to handle by the time the
        // pointer is cleared. Reinstalling the old filter makes Qt run it over the existing
        // categories again.
        qInstallMessageHandler(previousHandler_);
        QLoggingCategory::installFilter(previousFilter_);
        current() = nullptr;
    }
    QStringList lines;

private:
    // Qt takes plain function pointers for the filter and the handler, with no room for an object,
    // so both static functions work without one and handle finds the live instance here. Two
    // instances must not overlap: the later one would take the records and clear the pointer when
    // it ends.
    static AllLogRecords*& current()
    {
        static AllLogRecords* instance = nullptr;
        return instance;
    }
    static void enableAll(QLoggingCategory* category)
    {
        // Categories outside this prefix keep the levels they have, as the previous filter is not
        // called from here.
        if (QLatin1StringView(category->categoryName()).startsWith(QLatin1StringView("app.lumivo")))
            category->setEnabled(QtDebugMsg, true);
    }
    // Receives messages from whatever source, not just the categories enabled above, so a warning
    // from Qt itself would also land in lines. Level and context are dropped, and nothing is
    // passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current())
            current()->lines << message;
    }

    QLoggingCategory::CategoryFilter previousFilter_ = nullptr;
    QtMessageHandler previousHandler_ = nullptr;
};

class CommandRegistryTest : public ::testing::Test {
protected:
    std::shared_ptr<TestCommand> add(const QString& id, const QString& name = {},
        CommandGroup group = CommandGroup { CommandGroup::Views })
    {
        auto command = makeCommand(id, name, group);
        registry.registerCommand(command);
        return command;
    }
    // Reads the built-in table, not the user's overrides. An id without a row gives a
    // default-constructed Keybinding rather than an error, so a misspelt id would not be noticed
    // here.
    Keybinding defaultOf(const QString& id) const
    {
        return DefaultKeybindings::keybindings().value(id);
    }

    CountingKeybindings keybindings;
    TestCombos combos;
    // Declared last because it is built over the two members above; reverse destruction then ends
    // the registry before them. The store and board manager slots stay null, as no test here asks
    // whether a command applies.
    CommandRegistry registry { CommandRegistryPeers { keybindings, nullptr, nullptr, &combos } };
};

TEST_F(CommandRegistryTest, FindsCommandsByIdAndByTheirShortcut)
{
    const auto bold = add("toggle_bold");
    const auto unbound = add("convert_to_gradient");
    EXPECT_EQ(registry.getCommand(QStringLiteral("toggle_bold")), bold);
    EXPECT_EQ(registry.getCommand(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(registry.getCommand(Keybinding(QStringLiteral("B"), ModifierFlags(cmd))), bold);
    // A command without a shortcut is not entered under the empty one.
    EXPECT_EQ(registry.getCommand(Keybinding()), nullptr);
    EXPECT_EQ(registry.keyBindings().size(), 1);
    EXPECT_TRUE(unbound->keybinding().isEmpty());
}

TEST_F(CommandRegistryTest, LinuxKeyPressesFindTheirCommands)
{
    const auto layers = add("focus_layers_explorer"); // Cmd+Shift+R
    const auto redHighlighter = add("combo_red_highlighter"); // Ctrl+Shift+R
    const auto keypadCommand = add("keypad_command");
    // Binds by key code instead of by character. The two keypad presses at the end must arrive at
    // this same code, whether or not Qt sets KeypadModifier.
    registry.updateCommandKeybinding("keypad_command", Keybinding::fromKeyCode(87, {}));

    const auto press = [&](quint32 evdev, Qt::KeyboardModifiers modifiers) {
        // The Qt key is 0, so the event identifies its key by the native scan code alone. XKB key
        // codes are the evdev codes plus 8, hence the offset.
        const QKeyEvent event(QEvent::KeyPress, 0, modifiers, evdev + 8, 0, 0);
        const std::optional<Keybinding> keybinding = Keybinding::fromKeyEvent(event);
        return keybinding ? registry.getCommand(*keybinding) : nullptr;
    };
    constexpr Qt::KeyboardModifiers superAlt = Qt::MetaModifier | Qt::AltModifier;
    const auto distribute = add("distribute_horizontally"); // Ctrl+Option+H
    EXPECT_EQ(press(KEY_R, Qt::ControlModifier | Qt::ShiftModifier), layers);
    EXPECT_EQ(press(KEY_R, superAlt | Qt::ShiftModifier), redHighlighter);
    // Meta without Alt matches neither command on R, although Meta with Alt stands for control one
    // line earlier.
    EXPECT_EQ(press(KEY_R, Qt::MetaModifier | Qt::ShiftModifier), nullptr);
    EXPECT_EQ(press(KEY_H, superAlt), distribute);
    // The command's shortcut is Ctrl+Option+H, yet plain Ctrl+H finds it: the index treats the two
    // as one. The next test checks the same rule for conflicts, asking from both sides.
    EXPECT_EQ(
        registry.getCommand(Keybinding(QStringLiteral("H"), ModifierFlags(ctrl))), distribute);
    EXPECT_EQ(press(KEY_KP5, Qt::KeypadModifier), keypadCommand);
    EXPECT_EQ(press(KEY_KP5, Qt::NoModifier), keypadCommand);
}

TEST_F(CommandRegistryTest, ControlAndControlOptionOfOneKeyConflict)
{
    add("distribute_horizontally"); // Ctrl+Option+H
    add("toggle_bold");
    const Keybinding controlH(QStringLiteral("H"), ModifierFlags(ctrl));
    registry.updateCommandKeybinding("toggle_bold", controlH);
    EXPECT_EQ(
        idsOf(registry.getConflicts(controlH)), (Ids { "distribute_horizontally", "toggle_bold" }));
    EXPECT_EQ(idsOf(registry.getConflicts(defaultOf("distribute_horizontally"))),
        (Ids { "distribute_horizontally", "toggle_bold" }));
}

TEST_F(CommandRegistryTest, ALaterCommandWithTheSameIdReplacesTheFirstEverywhere)
{
    const auto first = add("toggle_bold");
    auto second = makeCommand("toggle_bold", "Bold again");
    second->setKeybinding(Keybinding(QStringLiteral("B"), ModifierFlags(cmd | shift)));
    registry.registerCommand(second);

    EXPECT_EQ(registry.getCommand(QStringLiteral("toggle_bold")), second);
    EXPECT_EQ(registry.getCommand(second->keybinding()), second);
    // The replacement has Cmd+Shift+B, so the Cmd+B entry of the first command must go with it.
    // Left behind, it would still lead to a command that is no longer registered.
    EXPECT_EQ(registry.getCommand(first->keybinding()), nullptr);
    EXPECT_EQ(registry.commands().size(), 1);

    // Equal shortcuts: the last command entered holds it.
    const auto third = makeCommand("other_bold");
    third->setKeybinding(second->keybinding());
    registry.registerCommand(third);
    EXPECT_EQ(registry.getCommand(third->keybinding()), third);
}

TEST_F(CommandRegistryTest, AUserOverrideWinsOverTheCommandsOwnShortcut)
{
    const Keybinding userChoice(QStringLiteral("J"), ModifierFlags(ctrl));
    // The override is stored before the command is added, so registration itself has to consult
    // the user's choice.
    keybindings.inner.setKeybindings({ { "toggle_bold", userChoice } });
    const auto bold = add("toggle_bold");
    EXPECT_EQ(registry.getCommand(userChoice), bold);
    EXPECT_EQ(registry.getCommand(bold->keybinding()), nullptr);

    // An override that holds an empty shortcut means "none". It differs from having no override,
    // which would let the command's own shortcut through.
    keybindings.inner.setKeybindings({ { "toggle_italic", Keybinding() } });
    const auto italic = add("toggle_italic");
    EXPECT_EQ(registry.getCommand(italic->keybinding()), nullptr);
}

TEST_F(CommandRegistryTest, ListsByNameIgnoringCaseAndKeepsTheListUntilTheCommandsChange)
{
    const auto b = add("b", "Bravo");
    const auto a = add("a", "alpha");
    const auto twin2 = add("twin_2", "twin");
    const auto twin1 = add("twin_1", "Twin");
    // Bravo was added before alpha and twin_2 before twin_1. Case-sensitive sorting would put the
    // capitals first, and the names "twin" and "Twin" are equal without case, so the id decides
    // between them.
    EXPECT_EQ(idsOf(registry.getAllCommands()), (Ids { "a", "b", "twin_1", "twin_2" }));

    const int readsAfterSorting = a->nameReads + b->nameReads;
    // Equal addresses show that both calls return the same stored list, and the unchanged read
    // count shows that it was not sorted again.
    EXPECT_EQ(&registry.getAllCommands(), &registry.getAllCommands());
    EXPECT_EQ(a->nameReads + b->nameReads, readsAfterSorting);

    add("c", "Charlie");
    EXPECT_EQ(idsOf(registry.getAllCommands()), (Ids { "a", "b", "c", "twin_1", "twin_2" }));
    registry.unregisterCommand("b");
    EXPECT_EQ(idsOf(registry.getAllCommands()), (Ids { "a", "c", "twin_1", "twin_2" }));
}

TEST_F(CommandRegistryTest, UnregisteringDropsTheShortcutAndAnnouncesItAlways)
{
    const auto bold = add("toggle_bold");
    Postings changes(NotificationName::keybindingsChanged);
    registry.unregisterCommand("toggle_bold");
    registry.unregisterCommand("never_registered");
    EXPECT_EQ(registry.getCommand(bold->keybinding()), nullptr);
    EXPECT_EQ(registry.getCommand(QStringLiteral("toggle_bold")), nullptr);
    EXPECT_TRUE(registry.keyBindings().isEmpty());
    // One posting comes from each call, including the one for an id that was never registered.
    EXPECT_EQ(changes.count, 2);
}

TEST_F(CommandRegistryTest, RebindingMovesTheShortcutAndStoresTheChoice)
{
    const auto bold = add("toggle_bold");
    const auto italic = add("toggle_italic");
    const Keybinding italicKey = defaultOf("toggle_italic");

    registry.updateCommandKeybinding("toggle_bold", italicKey);
    EXPECT_EQ(registry.getCommand(italicKey), bold);
    EXPECT_EQ(registry.getCommand(defaultOf("toggle_bold")), nullptr);
    // Italic still has this shortcut in effect, so it stays a conflict even though the index now
    // leads to bold. The second argument below leaves one id out, so a command need not conflict
    // with itself.
    EXPECT_EQ(idsOf(registry.getConflicts(italicKey)), (Ids { "toggle_bold", "toggle_italic" }));
    EXPECT_EQ(idsOf(registry.getConflicts(italicKey, QStringLiteral("toggle_bold"))),
        Ids { "toggle_italic" });
    // Rebinding stores an override in the keybindings; the command object keeps its own shortcut.
    EXPECT_EQ(bold->keybinding(), defaultOf("toggle_bold"));
    ASSERT_EQ(keybindings.updates.size(), 1u);
    EXPECT_EQ(keybindings.updates[0], std::make_pair(QStringLiteral("toggle_bold"), italicKey));

    // The italic command lost its entry to bold; rebinding it gives it a new one.
    const Keybinding newKey(QStringLiteral("I"), ModifierFlags(ctrl | shift));
    registry.updateCommandKeybinding("toggle_italic", newKey);
    EXPECT_EQ(registry.getCommand(newKey), italic);
    // Rebinding italic gives up its old shortcut, but the entry under that key belongs to bold by
    // now and must survive.
    EXPECT_EQ(registry.getCommand(italicKey), bold);
    EXPECT_TRUE(registry.getConflicts(italicKey).size() == 1);
}

TEST_F(CommandRegistryTest, RemovingAShortcutStoresTheEmptyOverride)
{
    const auto bold = add("toggle_bold");
    registry.updateCommandKeybinding("toggle_bold", Keybinding());
    EXPECT_EQ(registry.getCommand(bold->keybinding()), nullptr);
    EXPECT_EQ(keybindings.inner.keybindings().value("toggle_bold"), Keybinding());
    // Needed besides the line above, because value() also returns an empty Keybinding when the id
    // is absent. Only contains() proves that the removal was stored.
    EXPECT_TRUE(keybindings.inner.keybindings().contains("toggle_bold"));
    EXPECT_TRUE(registry.getConflicts(bold->keybinding()).empty());
    EXPECT_TRUE(registry.getConflicts(Keybinding()).empty());

    registry.updateCommandKeybinding("not_registered", bold->keybinding());
    // The count is still 1, from the removal: an unregistered id writes nothing to the
    // keybindings.
    EXPECT_EQ(keybindings.updates.size(), 1u);
}

TEST_F(CommandRegistryTest, ConflictsFollowTheShortcutsNowInEffect)
{
    const auto quit = makeCommand("quit_app", "Quit");
    const Keybinding cmdQ(QStringLiteral("Q"), ModifierFlags(cmd));
    quit->setKeybinding(cmdQ);
    registry.registerCommand(quit);
    add("toggle_bold");
    EXPECT_EQ(registry.getCommand(cmdQ), quit);
    EXPECT_TRUE(registry.getConflicts(cmdQ).empty()); // no override and no default row

    // A change made directly through the keybindings (the shortcut recorder) is seen too.
    keybindings.inner.updateKeybinding("toggle_bold", cmdQ);
    EXPECT_EQ(idsOf(registry.getConflicts(cmdQ)), Ids { "toggle_bold" });
    keybindings.inner.updateKeybinding("quit_app", cmdQ);
    // The expected order is not that of registration, as quit_app was registered first and comes
    // last.
    EXPECT_EQ(idsOf(registry.getConflicts(cmdQ)), (Ids { "toggle_bold", "quit_app" }));
}

// A key press must cost a hash lookup: no walk over the commands asking for each one's
// shortcut, and no log record.
TEST_F(CommandRegistryTest, KeyLookupsUseTheIndexAndLogNothing)
{
    for (const QString& id : DefaultKeybindings::keybindings().keys())
        add(id);
    const Keybinding undo = defaultOf("undo");
    // Asked once before counting starts, so that work done on first use stays out of the
    // measurement.
    ASSERT_EQ(registry.getConflicts(undo).size(), 1u);

    const int callsBefore = keybindings.calls();
    AllLogRecords log;
    for (int press = 0; press < 3; ++press) {
        EXPECT_EQ(registry.getCommand(undo)->id(), QStringLiteral("undo"));
        EXPECT_EQ(registry.getConflicts(undo).size(), 1u);
        EXPECT_TRUE(registry.getConflicts(Keybinding::fromKeyCode(52, {})).empty());
    }
    EXPECT_EQ(keybindings.calls(), callsBefore);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

TEST_F(CommandRegistryTest, CombosChangedRebuildsTheComboCommands)
{
    combos.comboIds = { "red_highlighter", "mine" };
    registry.registerComboCommands();
    add("toggle_bold");
    const auto oldRed = registry.getCommand(QStringLiteral("combo_red_highlighter"));
    ASSERT_TRUE(oldRed);
    EXPECT_EQ(registry.getCommand(defaultOf("combo_red_highlighter")), oldRed);
    registry.updateCommandKeybinding(
        "combo_mine", Keybinding(QStringLiteral("M"), ModifierFlags(ctrl)));

    combos.comboIds = { "red_highlighter", "new_one" };
    // Created after the rebinding above, so the count covers the rebuild alone.
    Postings changes(NotificationName::keybindingsChanged);
    NotificationCenter::instance().post(QString(NotificationName::combosChanged));

    EXPECT_EQ(registry.getCommand(QStringLiteral("combo_mine")), nullptr);
    EXPECT_EQ(registry.getCommand(Keybinding(QStringLiteral("M"), ModifierFlags(ctrl))), nullptr);
    const auto newRed = registry.getCommand(QStringLiteral("combo_red_highlighter"));
    ASSERT_TRUE(newRed);
    // oldRed still shares ownership of the old command, so a new one cannot reuse its address, and
    // the comparison proves that the command was rebuilt rather than kept.
    EXPECT_NE(newRed, oldRed);
    EXPECT_EQ(registry.getCommand(defaultOf("combo_red_highlighter")), newRed);
    EXPECT_EQ(idsOf(registry.getAllCommands()),
        (Ids { "toggle_bold", "combo_new_one", "combo_red_highlighter" }));
    // With red_highlighter and mine dropped, that makes 2 + 1 = 3.
    EXPECT_EQ(changes.count, 3); // one per combo command dropped, one at the end
}

TEST_F(CommandRegistryTest, ObservationsEndWithTheRegistry)
{
    auto temporary = std::make_unique<CommandRegistry>(CommandRegistryPeers { keybindings });
    // Destroying the registry must end its observations. A callback left behind would run on a
    // dead object at the postings below, so reaching the end is the whole check.
    temporary.reset();
    NotificationCenter::instance().post(QString(NotificationName::combosChanged));
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
    SUCCEED();
}

} // namespace
