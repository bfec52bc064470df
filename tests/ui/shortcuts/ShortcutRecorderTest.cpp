/*
 * Feeds key presses and releases to a shortcut recorder and checks what it commits, stores, shows
 * and lets through. Starting a recording consumes the key events and releases the global hot keys;
 * a commit, a stop, a second recorder or destruction ends it. A press only sets the pending key,
 * and its real release commits it to the bindings manager, from where it reaches the stored
 * overrides and the registry's lookup. The fixture registers a command without a built-in shortcut
 * and the two global hot key commands, whose held count shows whether the hot keys are back.
 */
#include "ui/shortcuts/ShortcutRecorder.h"

#include "ShortcutsTestSupport.h"
#include "models/ShortcutText.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace keys;

// The flags do not carry the names of the keys that produce them here: Ctrl records as command,
// Super with Alt as control, and Alt without Super as option.
constexpr quint64 command = ModifierFlags::command;
constexpr quint64 control = ModifierFlags::control;
constexpr quint64 option = ModifierFlags::option;

const KeyStep ctrlDown = down(Qt::Key_Control, 29);
const KeyStep superDown = down(Qt::Key_Super_L, 125);
// Has no built-in shortcut, so it starts without a binding and a reset leaves it empty.
const QString anyId = QStringLiteral("test_command");
const QString showHideId(KeybindingsManager::globalHotKeyCommandId);
const QString passthroughId(KeybindingsManager::passthroughHotKeyCommandId);

// Counts the key events that reach a filter installed before the recording's.
class KeySpy : public QObject {
public:
    // Qt calls the filter installed last first. A spy made before startRecording() therefore sees
    // just the keys that the recording lets through.
    KeySpy() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeySpy() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++keys;
        // Counts without consuming, so the events go on to their receivers.
        return false;
    }
    int keys = 0;
};

class ShortcutRecorderTest : public ShortcutsTest {
protected:
    ShortcutRecorderTest()
    {
        for (const QString& id : { anyId, showHideId, passthroughId })
            add(id);
    }

    // The command has to be registered already, because the pointer is dereferenced for its
    // initial binding. The recorder comes back idle, and the test starts it.
    std::unique_ptr<ShortcutRecorder> recorderFor(const QString& id)
    {
        const CommandRegistry::CommandPointer recorded = registry.getCommand(id);
        return std::make_unique<ShortcutRecorder>(recorded, keybindings, registry,
            ShortcutRecorder::initialKeybinding(keybindings, *recorded));
    }
};

TEST_F(ShortcutRecorderTest, KeysPressedAndReleasedCommitOrKeepRecording)
{
    struct Case {
        const char* what;
        QString commandId;
        std::vector<KeyStep> steps;
        std::optional<Keybinding> committed; // none: still recording
    };
    // The cases share one manager, so a binding committed by one is the starting point of a later
    // one with the same command. Modifiers are taken at the key's release: with Ctrl let go before
    // K, plain K is committed. Show or hide refuses a key without a modifier and goes on
    // recording, while passthrough accepts it.
    const Case cases[] = {
        { "Ctrl+K", anyId,
            { ctrlDown, down(Qt::Key_K, 37, Qt::ControlModifier),
                up(Qt::Key_K, 37, Qt::ControlModifier) },
            Keybinding::fromKeyCode(40, ModifierFlags(command)) },
        { "Ctrl let go before K", anyId,
            { ctrlDown, down(Qt::Key_K, 37, Qt::ControlModifier),
                up(Qt::Key_Control, 29, Qt::ControlModifier), up(Qt::Key_K, 37) },
            Keybinding::fromKeyCode(40, ModifierFlags()) },
        { "Alt+Right", anyId,
            { down(Qt::Key_Alt, 56), down(Qt::Key_Right, 106, Qt::AltModifier),
                up(Qt::Key_Right, 106, Qt::AltModifier) },
            Keybinding(
                124, ModifierFlags(option), { QStringLiteral("→"), ModifierFlags(option) }) },
        { "Escape is recorded", anyId, { down(Qt::Key_Escape, 1), up(Qt::Key_Escape, 1) },
            Keybinding(53, ModifierFlags(), { QStringLiteral("⎋"), ModifierFlags() }) },
        { "a release without a press", anyId, { up(Qt::Key_K, 37) }, std::nullopt },
        { "a modifier alone", anyId, { ctrlDown, up(Qt::Key_Control, 29, Qt::ControlModifier) },
            std::nullopt },
        { "a held key repeats", anyId,
            { down(Qt::Key_K, 37), repeat(up(Qt::Key_K, 37)), repeat(down(Qt::Key_K, 37)),
                repeat(up(Qt::Key_K, 37)), repeat(down(Qt::Key_K, 37)) },
            std::nullopt },
        { "the show-or-hide key without a modifier", showHideId,
            { down(Qt::Key_F, 33), up(Qt::Key_F, 33) }, std::nullopt },
        { "the passthrough key without a modifier", passthroughId,
            { down(Qt::Key_F, 33), up(Qt::Key_F, 33) },
            Keybinding::fromKeyCode(3, ModifierFlags()) },
        { "Super+Alt+F for show or hide", showHideId,
            { superDown, down(Qt::Key_Alt, 56, Qt::MetaModifier),
                down(Qt::Key_F, 33, Qt::MetaModifier | Qt::AltModifier),
                up(Qt::Key_F, 33, Qt::MetaModifier | Qt::AltModifier) },
            Keybinding::fromKeyCode(3, ModifierFlags(control)) },
        { "Super without Alt presses no shortcut", anyId,
            { superDown, down(Qt::Key_K, 37, Qt::MetaModifier),
                up(Qt::Key_K, 37, Qt::MetaModifier) },
            std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, since earlier cases may have changed it. An absent binding
        // counts as an empty one.
        const Keybinding before = keybindings.getKeybinding(c.commandId).value_or(Keybinding());
        const auto recorder = recorderFor(c.commandId);
        recorder->startRecording();
        const std::vector<bool> consumed = sendKeys(c.steps);
        // Every step is consumed, including the release that commits and the steps that lead to
        // nothing.
        EXPECT_EQ(std::count(consumed.begin(), consumed.end(), true), qsizetype(c.steps.size()));
        if (!c.committed) {
            EXPECT_TRUE(recorder->isRecording());
            EXPECT_EQ(keybindings.getKeybinding(c.commandId).value_or(Keybinding()), before);
            continue;
        }
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->currentKeybinding(), *c.committed);
        EXPECT_EQ(keybindings.getKeybinding(c.commandId), *c.committed);
        // Looking up by shortcut must give the same command as looking up by id, so the commit has
        // reached the registry too.
        EXPECT_EQ(registry.getCommand(*c.committed).get(), registry.getCommand(c.commandId).get());
    }
}

TEST_F(ShortcutRecorderTest, ACommitIsStoredAndTheHeldKeyCommitsOnlyOnItsRealRelease)
{
    const auto recorder = recorderFor(anyId);
    recorder->startRecording();
    // A held key sends repeated release and press pairs. The repeated release is ignored, or
    // holding Ctrl+K for a moment would commit it too early.
    sendKeys({ ctrlDown, down(Qt::Key_K, 37, Qt::ControlModifier),
        repeat(up(Qt::Key_K, 37, Qt::ControlModifier)),
        repeat(down(Qt::Key_K, 37, Qt::ControlModifier)) });
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "Ctrl", "K" }));
    sendKeys({ up(Qt::Key_K, 37, Qt::ControlModifier) });
    EXPECT_FALSE(recorder->isRecording());
    // The override is stored as the key's text and a list of flag names, so Ctrl+K becomes "K"
    // with "command".
    const QJsonObject stored = storedOverrides().value(anyId).toObject();
    EXPECT_EQ(stored.value("key").toString(), QStringLiteral("K"));
    EXPECT_EQ(stored.value("modifiers").toArray(), QJsonArray({ "command" }));
}

TEST_F(ShortcutRecorderTest, WhileRecordingTheHeldModifiersAndTheKeyShowInTheirOwnWords)
{
    const auto recorder = recorderFor(anyId);
    recorder->startRecording();
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    sendKeys({ ctrlDown, down(Qt::Key_Alt, 56, Qt::ControlModifier) });
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "Ctrl", "Alt" }));
    sendKeys({ down(Qt::Key_Home, 102, ctrlAlt) });
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "Ctrl", "Alt", "Home" }));
    // A second key replaces the pending one without waiting for its release, so Home gives way to
    // the keypad's 5.
    sendKeys({ down(Qt::Key_5, 76, ctrlAlt | Qt::KeypadModifier) });
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "Ctrl", "Alt", "Keypad 5" }));
    sendKeys({ up(Qt::Key_5, 76, ctrlAlt | Qt::KeypadModifier) });
    // The keypad modifier only tells this 5 from the one in the number row. It is not a flag of
    // the shortcut, which keeps Ctrl and Alt as command and option.
    EXPECT_EQ(recorder->currentKeybinding(),
        Keybinding::fromKeyCode(87, ModifierFlags(command | option)));
}

TEST_F(ShortcutRecorderTest, WhileRecordingTheKeysShowInTheOrderTheCommittedShortcutShows)
{
    const auto recorder = recorderFor(anyId);
    recorder->startRecording();
    const Qt::KeyboardModifiers ctrlSuper = Qt::ControlModifier | Qt::MetaModifier;
    const Qt::KeyboardModifiers ctrlSuperAlt = ctrlSuper | Qt::AltModifier;
    const Qt::KeyboardModifiers held = ctrlSuperAlt | Qt::ShiftModifier;
    sendKeys({ ctrlDown, down(Qt::Key_Super_L, 125, Qt::ControlModifier),
        down(Qt::Key_Alt, 56, ctrlSuper), down(Qt::Key_Shift, 42, ctrlSuperAlt) });
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "Ctrl", "Super", "Alt", "Shift" }));
    sendKeys({ down(Qt::Key_K, 37, held) });
    // Kept to compare with the caps of the committed shortcut, so that the display does not change
    // its order when the key is released.
    const QStringList shown = recorder->recordingComponents();
    EXPECT_EQ(shown, QStringList({ "Ctrl", "Super", "Alt", "Shift", "K" }));
    sendKeys({ up(Qt::Key_K, 37, held) });
    ASSERT_FALSE(recorder->isRecording());
    EXPECT_EQ(shortcutKeyCaps(recorder->currentKeybinding()), shown);
}

TEST_F(ShortcutRecorderTest, WhileRecordingNoKeyReachesOlderFiltersAndAfterwardsEveryKeyDoes)
{
    // Has to exist before the recording starts, so that its filter is the older one.
    KeySpy palette;
    const auto recorder = recorderFor(anyId);
    recorder->startRecording();
    EXPECT_TRUE(keybindings.isRecordingHotKey());
    sendKeys({ down(Qt::Key_Escape, 1) });
    EXPECT_EQ(palette.keys, 0);
    EXPECT_EQ(recorder->recordingComponents(), QStringList({ "⎋" }));
    // This release commits Escape and ends the recording. The next press passes the recorder and
    // is the first one the spy counts.
    sendKeys({ up(Qt::Key_Escape, 1) });
    EXPECT_FALSE(keybindings.isRecordingHotKey());
    sendKeys({ down(Qt::Key_Escape, 1) });
    EXPECT_EQ(palette.keys, 1);
}

TEST_F(ShortcutRecorderTest, StoppingLeavesTheBindingTheOverridesAndTheRegistryAsTheyWere)
{
    const auto recorder = recorderFor(passthroughId);
    const Keybinding before = recorder->currentKeybinding();
    // Both global hot keys are held at first. None is held during the recording, and stopping
    // takes both back.
    ASSERT_EQ(hotKeys.heldCount(), 2u);
    recorder->startRecording();
    EXPECT_EQ(hotKeys.heldCount(), 0u);
    sendKeys({ ctrlDown, down(Qt::Key_K, 37, Qt::ControlModifier) });
    // K is pressed but not released, so stopping drops it, and the old shortcut still finds its
    // command in the registry.
    recorder->stopRecording();
    EXPECT_EQ(recorder->currentKeybinding(), before);
    EXPECT_TRUE(keybindings.keybindings().isEmpty());
    EXPECT_EQ(registry.getCommand(before)->id(), passthroughId);
    EXPECT_EQ(hotKeys.heldCount(), 2u);
    // The key is no longer consumed, so the recorder has let go of the key events.
    EXPECT_EQ(sendKeys({ down(Qt::Key_K, 37) }), std::vector<bool>({ false }));
}

TEST_F(ShortcutRecorderTest, ASecondRecordingEndsTheFirstUncommittedAndTheHotKeysWaitForIt)
{
    const auto first = recorderFor(anyId);
    const auto second = recorderFor(passthroughId);
    first->startRecording();
    sendKeys({ down(Qt::Key_K, 37) });
    // Only one recorder can be active. Starting the second stops the first and clears its pending
    // K, while the hot keys stay released because a recording is still running.
    second->startRecording();
    EXPECT_FALSE(first->isRecording());
    EXPECT_FALSE(first->intermediateKeycode().has_value());
    EXPECT_TRUE(keybindings.isRecordingHotKey());
    EXPECT_EQ(hotKeys.heldCount(), 0u);

    // The first row stopping again changes nothing of the second's recording.
    first->stopRecording();
    EXPECT_TRUE(keybindings.isRecordingHotKey());
    // Super and Alt with G commit as the control flag with key code 5.
    sendKeys({ superDown, down(Qt::Key_Alt, 56, Qt::MetaModifier),
        down(Qt::Key_G, 34, Qt::MetaModifier | Qt::AltModifier),
        up(Qt::Key_G, 34, Qt::MetaModifier | Qt::AltModifier) });
    EXPECT_FALSE(keybindings.getKeybinding(anyId).has_value());
    EXPECT_EQ(keybindings.getKeybinding(passthroughId),
        Keybinding::fromKeyCode(5, ModifierFlags(control)));
    EXPECT_FALSE(keybindings.isRecordingHotKey());
    // The hot keys return after the commit with the new shortcut in place.
    EXPECT_TRUE(hotKeys.holds(5, ModifierFlags(control)));
}

TEST_F(ShortcutRecorderTest, ARecorderDestroyedWhileRecordingLetsTheKeysAndHotKeysGo)
{
    // The temporary recorder is destroyed at the end of this statement, so its destructor has to
    // end the recording.
    recorderFor(anyId)->startRecording();
    EXPECT_FALSE(keybindings.isRecordingHotKey());
    EXPECT_EQ(hotKeys.heldCount(), 2u);
    EXPECT_EQ(sendKeys({ down(Qt::Key_K, 37) }), std::vector<bool>({ false }));
}

TEST_F(ShortcutRecorderTest, RemovingADefaultShortcutHoldsAfterARestartAndOffersReset)
{
    add(QStringLiteral("delete_selected_annotations"));
    const auto recorder = recorderFor(QStringLiteral("delete_selected_annotations"));
    // The command needs a built-in shortcut, or removing it would show nothing.
    ASSERT_FALSE(recorder->currentKeybinding().isEmpty());
    EXPECT_FALSE(recorder->canReset());
    // Removal is stored as an override with an empty key. Without that entry the built-in shortcut
    // would be back after the next start.
    recorder->removeKeybinding();
    EXPECT_TRUE(recorder->currentKeybinding().isEmpty());
    EXPECT_TRUE(recorder->canReset());
    EXPECT_EQ(storedOverrides().value("delete_selected_annotations").toObject(),
        QJsonObject({ { "key", "" } }));

    // A second manager that loads the stored overrides stands for the restarted program.
    KeybindingsManager restarted(hotKeys, queue);
    restarted.loadKeybindings();
    // The result is an empty binding and not a missing one: a missing value would not equal
    // Keybinding().
    EXPECT_EQ(restarted.getKeybinding(QStringLiteral("delete_selected_annotations")), Keybinding());
}

TEST_F(ShortcutRecorderTest, ResetShowsTheBuiltInBindingOrStoresNoShortcut)
{
    add(QStringLiteral("undo"));
    const auto undo = recorderFor(QStringLiteral("undo"));
    const Keybinding builtIn = undo->currentKeybinding();
    undo->startRecording();
    sendKeys({ down(Qt::Key_K, 37), up(Qt::Key_K, 37) });
    ASSERT_TRUE(undo->canReset());
    // Going back to the built-in shortcut erases the stored override, so there is nothing left to
    // reset, and the registry finds undo by its old shortcut again.
    undo->resetKeybinding();
    EXPECT_EQ(undo->currentKeybinding(), builtIn);
    EXPECT_FALSE(undo->canReset());
    EXPECT_FALSE(storedOverrides().contains("undo"));
    EXPECT_EQ(registry.getCommand(builtIn)->id(), QStringLiteral("undo"));

    const auto noDefault = recorderFor(anyId);
    noDefault->startRecording();
    sendKeys({ down(Qt::Key_K, 37), up(Qt::Key_K, 37) });
    // With no built-in shortcut to return to, the reset stores an empty key, the same entry that a
    // removal leaves.
    noDefault->resetKeybinding();
    EXPECT_TRUE(noDefault->currentKeybinding().isEmpty());
    EXPECT_EQ(storedOverrides().value(anyId).toObject(), QJsonObject({ { "key", "" } }));
}

} // namespace
