/*
 * Checks how keyboard shortcuts are looked up, stored and registered as global hot keys. The
 * manager lays overrides from a JSON file over built-in defaults; a change takes effect in memory,
 * posts a notification, updates the hot keys and queues a write. Tests therefore call settle()
 * before they look at the file, while lookups and held keys can be checked straight away. The hot
 * keys are faked and the home folder is temporary, so a test sets up files or occupied keys first
 * and loads afterwards. The last tests add a combo store, whose changes can drop overrides of
 * deleted combos.
 */
#include "services/KeybindingsManager.h"

#include "models/DefaultKeybindings.h"
#include "models/ShortcutText.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyCodes.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialQueue.h"
#include "services/ComboManager.h"
#include "support/CategoryLog.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr ModifierFlags control { ModifierFlags::control };
constexpr ModifierFlags controlShift { ModifierFlags::control | ModifierFlags::shift };
// Code 0 is a real key here, so a zero key code cannot be read as no key at all.
constexpr quint16 keyA = 0;
constexpr quint16 keyF = 3;
constexpr quint16 keyP = 35;

QString globalId()
{
    return QString(KeybindingsManager::globalHotKeyCommandId);
}

QString passthroughId()
{
    return QString(KeybindingsManager::passthroughHotKeyCommandId);
}

// Counts the postings of a notification.
class Postings {
public:
    // The callback captures this, so the counter has to stay where it was built; its QObject
    // member also rules out copying. Only postings made after construction count, which is why
    // tests create it after loading.
    explicit Postings(QLatin1StringView name)
    {
        NotificationCenter::instance().observe(
            QString(name), &context_, [this](const QVariantMap&) { ++count_; });
    }
    int operator()() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

class KeybindingsManagerTest : public TempHomeTest {
protected:
    // Built on first use, so a test can place files or mark keys as taken beforehand. The warning
    // handler is connected before any load, or warnings from the first load would be lost.
    KeybindingsManager& manager()
    {
        if (!manager_) {
            manager_ = std::make_unique<KeybindingsManager>(hotKeys, queue);
            QObject::connect(manager_.get(), &KeybindingsManager::userWarning,
                [this](const QString& message) { warnings.append(message); });
        }
        return *manager_;
    }

    // Every call loads again. Tests keep the returned reference when they want to go on without
    // another load.
    KeybindingsManager& loaded()
    {
        manager().loadKeybindings();
        return manager();
    }

    // Waits for the writes queued so far and for their outcome to reach the manager.
    void settle()
    {
        // Flushing comes first: the result of a write can be delivered only after the write has
        // ended, and processEvents() then runs what was posted to this thread.
        queue.flush();
        QCoreApplication::processEvents();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed ASSERT leaves only this helper; the calling test runs on. The macro also needs
        // a function returning void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QJsonObject storedObject()
    {
        // A missing file, broken JSON and an empty object all come back as an empty object, so a
        // test that cares whether the file exists asks QFileInfo.
        return QJsonDocument::fromJson(readFile(KeybindingsManager::keybindingsFilePath()))
            .object();
    }

    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("keybindings test writes") };
    QStringList warnings;

private:
    // Last in the class, so it is destroyed first, while the queue, the hot keys and the warnings
    // list its handler writes to still exist.
    std::unique_ptr<KeybindingsManager> manager_;
};

TEST_F(KeybindingsManagerTest, WithoutAFileTheDefaultsApplyAndNothingIsWritten)
{
    KeybindingsManager& keybindings = loaded();
    settle();

    const std::optional<Keybinding> showHide = keybindings.getKeybinding(globalId());
    ASSERT_TRUE(showHide.has_value());
    EXPECT_EQ(showHide->keyCode(), keyF);
    EXPECT_EQ(showHide->modifiers(), control);
    EXPECT_FALSE(QFileInfo::exists(KeybindingsManager::keybindingsFilePath()));
    // keybindings() holds overrides only; defaults show up through getKeybinding(), and an id
    // known to neither gives no value.
    EXPECT_TRUE(keybindings.keybindings().isEmpty());
    EXPECT_TRUE(hotKeys.holds(keyF, control));
    EXPECT_TRUE(hotKeys.holds(keyA, control));
    EXPECT_FALSE(keybindings.getKeybinding(QStringLiteral("no_such_command")).has_value());
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(KeybindingsManagerTest, AChangeWritesOnlyThatMemberAndTheDefaultRemovesIt)
{
    KeybindingsManager& keybindings = loaded();
    const Postings changes(NotificationName::keybindingsChanged);

    keybindings.updateKeybinding(passthroughId(), Keybinding(QStringLiteral("P"), controlShift));
    settle();
    EXPECT_EQ(storedObject(),
        QJsonDocument::fromJson(
            R"({"toggle_pass_through":{"key":"P","modifiers":["control","shift"]}})")
            .object());
    EXPECT_EQ(changes(), 1);
    EXPECT_TRUE(hotKeys.holds(keyP, controlShift));
    EXPECT_FALSE(hotKeys.holds(keyA, control));

    // Setting a command to its default deletes the record instead of storing a copy, which leaves
    // an empty object and moves the hot key back from P to A.
    keybindings.updateKeybinding(
        passthroughId(), DefaultKeybindings::builtInKeybinding(passthroughId()));
    settle();
    EXPECT_EQ(storedObject(), QJsonObject());
    EXPECT_EQ(changes(), 2);
    EXPECT_TRUE(hotKeys.holds(keyA, control));
    EXPECT_FALSE(hotKeys.holds(keyP, controlShift));
}

TEST_F(KeybindingsManagerTest, ARemovedShortcutIsStoredEmptyAndLookedUpEmpty)
{
    KeybindingsManager& keybindings = loaded();
    const QString id = QStringLiteral("delete_selected_annotations");
    ASSERT_TRUE(keybindings.getKeybinding(id).has_value());

    // Removal is an override of its own: the empty key is written so that the default does not
    // return on the next load. The lookup gives a value that is empty, unlike an unknown id, which
    // gives none.
    keybindings.removeKeybinding(id);
    settle();

    EXPECT_EQ(storedObject(),
        QJsonDocument::fromJson(R"({"delete_selected_annotations":{"key":""}})").object());
    const std::optional<Keybinding> lookedUp = keybindings.getKeybinding(id);
    ASSERT_TRUE(lookedUp.has_value());
    EXPECT_TRUE(lookedUp->isEmpty());
    EXPECT_NE(*lookedUp, DefaultKeybindings::builtInKeybinding(id));
}

TEST_F(KeybindingsManagerTest, ThePortalIsAskedForBothGlobalCommandsWithTheirCurrentKeys)
{
    KeybindingsManager& keybindings = loaded();
    keybindings.updateKeybinding(passthroughId(), Keybinding(QStringLiteral("P"), controlShift));
    keybindings.removeKeybinding(globalId());

    // Both commands are listed in a fixed order, even when one has no key. Nothing is flushed
    // first because the list follows the values in memory.
    const QList<PortalGlobalShortcuts::Shortcut> shortcuts = keybindings.portalShortcuts();

    ASSERT_EQ(shortcuts.size(), 2);
    EXPECT_EQ(shortcuts[0].id, globalId());
    EXPECT_EQ(shortcuts[0].description, "Show and hide Lumivo");
    EXPECT_EQ(shortcuts[0].preferredTrigger, QString()) << "a removed shortcut asks for no keys";
    EXPECT_EQ(shortcuts[1].id, passthroughId());
    EXPECT_EQ(shortcuts[1].description, "Switch passthrough");
    const QString keys = desktopShortcutText(
        Keybinding(QStringLiteral("P"), controlShift), DesktopNotation::portal);
    ASSERT_TRUE(keys.endsWith("+SHIFT+p")) << keys.toStdString();
    EXPECT_EQ(shortcuts[1].preferredTrigger, keys);
}

TEST_F(KeybindingsManagerTest, StoredOverridesAreReadBackAfterARestart)
{
    loaded().updateKeybinding(passthroughId(), Keybinding(QStringLiteral("P"), controlShift));
    loaded().removeKeybinding(QStringLiteral("undo"));
    settle();

    KeybindingsManager again(hotKeys, queue);
    again.loadKeybindings();
    EXPECT_EQ(again.keybindings(), manager().keybindings());
}

TEST_F(KeybindingsManagerTest, OneBadRecordKeepsEveryOtherAndTheOriginalSurvivesTheNextWrite)
{
    // Two records are usable: undo and toggle_pass_through. redo lacks a key and clear_annotations
    // has a number where text is needed, so both are refused and share one warning.
    const QByteArray original = R"({
  "undo": {"key": "U", "modifiers": ["command"]},
  "redo": {"modifiers": ["command"]},
  "toggle_pass_through": {"key": "P", "modifiers": ["control", "shift"]},
  "clear_annotations": {"key": 7}
})";
    writeFile(KeybindingsManager::keybindingsFilePath(), original);

    KeybindingsManager& keybindings = loaded();
    const ModifierFlags command(ModifierFlags::command);
    EXPECT_EQ(keybindings.keybindings().size(), 2);
    EXPECT_EQ(keybindings.getKeybinding(QStringLiteral("undo")),
        Keybinding(KeyCode::stringToKeyCode(QStringLiteral("U")), command, { "U", command }));
    EXPECT_TRUE(hotKeys.holds(keyP, controlShift));
    // The bad records fall back to their defaults.
    EXPECT_EQ(keybindings.getKeybinding(QStringLiteral("redo")),
        DefaultKeybindings::builtInKeybinding(QStringLiteral("redo")));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("redo")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("clear_annotations"));

    // Reading the same file again does not tell the user again.
    keybindings.loadKeybindings();
    EXPECT_EQ(warnings.size(), 1);

    // The first write would lose the two refused records, so the original bytes go to the backup.
    // The new file then holds three: the two usable ones and the emptied escape.
    keybindings.removeKeybinding(QStringLiteral("escape"));
    settle();
    EXPECT_EQ(readFile(KeybindingsManager::backupFilePath()), original);
    const QJsonObject stored = storedObject();
    EXPECT_EQ(stored.keys(), (QStringList { "escape", "toggle_pass_through", "undo" }));

    // Later writes leave the copy alone.
    keybindings.removeKeybinding(QStringLiteral("paste"));
    settle();
    EXPECT_EQ(readFile(KeybindingsManager::backupFilePath()), original);
}

TEST_F(KeybindingsManagerTest, AFileThatCannotBeReadIsKeptBeforeTheFirstWrite)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "not JSON", "{\"undo\": {\"key\": \"U\"" },
        { "not an object", "[1, 2, 3]" },
        { "too large", QByteArray(KeybindingsManager::maximumFileSize + 1, ' ') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a home of its own; a backup left by the case before would otherwise be
        // there already. The manager is new as well, so it has told the user nothing yet.
        TempHome caseHome;
        warnings.clear();
        writeFile(KeybindingsManager::keybindingsFilePath(), c.bytes);
        KeybindingsManager keybindings(hotKeys, queue);
        QObject::connect(&keybindings, &KeybindingsManager::userWarning,
            [this](const QString& message) { warnings.append(message); });
        keybindings.loadKeybindings();
        EXPECT_TRUE(keybindings.keybindings().isEmpty());
        EXPECT_EQ(warnings.size(), 1);
        settle();
        // Loading alone leaves the bad file untouched; the copy is made only when a change is
        // about to replace it.
        EXPECT_EQ(readFile(KeybindingsManager::keybindingsFilePath()), c.bytes);

        keybindings.removeKeybinding(QStringLiteral("undo"));
        settle();
        EXPECT_EQ(readFile(KeybindingsManager::backupFilePath()), c.bytes);
        EXPECT_EQ(storedObject(), QJsonDocument::fromJson(R"({"undo":{"key":""}})").object());
    }
}

TEST_F(KeybindingsManagerTest, AWholeFileMakesNoCopy)
{
    writeFile(KeybindingsManager::keybindingsFilePath(), R"({"undo":{"key":""}})");
    loaded().removeKeybinding(QStringLiteral("redo"));
    settle();
    EXPECT_FALSE(QFileInfo::exists(KeybindingsManager::backupFilePath()));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(KeybindingsManagerTest, AFailedWriteIsToldAndTheChangeStillCounts)
{
    // Loaded while the path is still free, so the one warning expected below comes from the write.
    KeybindingsManager& keybindings = loaded();
    // A folder where the file should be cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(KeybindingsManager::keybindingsFilePath()));
    const Postings changes(NotificationName::keybindingsChanged);

    keybindings.removeKeybinding(QStringLiteral("undo"));
    settle();

    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("The keyboard shortcuts could not be saved"));
    // The posting and the new value do not depend on a successful write: listeners still learn of
    // the change, and undo stays without a key in memory.
    EXPECT_EQ(changes(), 1);
    EXPECT_TRUE(keybindings.getKeybinding(QStringLiteral("undo"))->isEmpty());
}

TEST_F(KeybindingsManagerTest, ConflictsFollowTheOverrides)
{
    KeybindingsManager& keybindings = loaded();
    const Keybinding ctrlR = DefaultKeybindings::builtInKeybinding("change_color_red");
    ASSERT_FALSE(ctrlR.isEmpty());
    EXPECT_TRUE(keybindings.conflictingKeybindings().isEmpty());

    // An override equal to another command's default: both conflict.
    keybindings.updateKeybinding(QStringLiteral("undo"), ctrlR);
    EXPECT_EQ(keybindings.conflictingKeybindings(), (QSet<QString> { "undo", "change_color_red" }));

    // The same key and modifiers with another display text is another shortcut.
    Keybinding otherText = ctrlR;
    otherText.setMapping({ QStringLiteral("r"), ctrlR.mapping().modifiers });
    keybindings.updateKeybinding(QStringLiteral("redo"), otherText);
    EXPECT_FALSE(keybindings.conflictingKeybindings().contains("redo"));

    // An override that replaces a command's own default takes the default out.
    keybindings.removeKeybinding(QStringLiteral("change_color_red"));
    EXPECT_TRUE(keybindings.conflictingKeybindings().isEmpty());
}

TEST_F(KeybindingsManagerTest, ControlAndControlOptionOfOneKeyConflict)
{
    // Both are pressed as Super+Alt+H.
    KeybindingsManager& keybindings = loaded();
    // Conflicts are judged by the keys pressed on the desktop, so modifier sets that differ as
    // stored can still clash. Only undo is changed here; the other side is a built-in default.
    keybindings.updateKeybinding(QStringLiteral("undo"), Keybinding(QStringLiteral("H"), control));
    EXPECT_EQ(keybindings.conflictingKeybindings(),
        (QSet<QString> { "undo", "distribute_horizontally" }));
}

TEST_F(KeybindingsManagerTest, TheLogNamesNoHotKeyCombination)
{
    // The warning tells the user which combination failed; the log says only what for.
    hotKeys.takenByOthers.push_back({ keyF, control });
    const CategoryLog log("*");
    KeybindingsManager& keybindings = loaded();
    keybindings.updateKeybinding(passthroughId(), Keybinding(QStringLiteral("J"), controlShift));
    ASSERT_EQ(warnings.size(), 1);
    const QString taken = shortcutText(Keybinding(QStringLiteral("F"), control));
    const QString chosen = shortcutText(Keybinding(QStringLiteral("J"), controlShift));
    // This check and the next give the loop its meaning: the warning proves that the text searched
    // for is how a combination is written, and the counted line proves that registrations were
    // captured.
    ASSERT_TRUE(warnings[0].contains(taken)) << warnings[0].toStdString();
    ASSERT_GE(
        log.count(QStringLiteral("Registered the global shortcut to turn passthrough on and off")),
        1);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(taken)) << line.toStdString();
        EXPECT_FALSE(line.contains(chosen)) << line.toStdString();
    }
}

TEST_F(KeybindingsManagerTest, AHotKeyAnotherProgramHoldsIsReportedAndQueryable)
{
    hotKeys.takenByOthers.push_back({ keyF, control });
    // Uses manager() rather than loaded(), since the spy must be listening before the first
    // registration is tried.
    QSignalSpy availability(&manager(), &KeybindingsManager::hotKeyAvailabilityChanged);
    KeybindingsManager& keybindings = loaded();

    EXPECT_EQ(keybindings.globalHotKey(), nullptr);
    const std::optional<Error> error = keybindings.hotKeyError(globalId());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, GlobalHotKeysError::taken);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("show and hide the overlay")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("is unavailable"));
    EXPECT_EQ(availability.count(), 1);
    // The other hot key works.
    EXPECT_NE(keybindings.passthroughHotKey(), nullptr);
    EXPECT_FALSE(keybindings.hotKeyError(passthroughId()).has_value());

    // The second reading of start-up does not tell it twice.
    keybindings.loadKeybindings();
    EXPECT_EQ(warnings.size(), 1);

    // The shifted combination is free, so registering succeeds, the error is cleared and the
    // second availability signal follows. The reload before it added none, as the same key was
    // still refused.
    keybindings.updateKeybinding(globalId(), Keybinding(QStringLiteral("F"), controlShift));
    EXPECT_NE(keybindings.globalHotKey(), nullptr);
    EXPECT_FALSE(keybindings.hotKeyError(globalId()).has_value());
    EXPECT_EQ(availability.count(), 2);
}

TEST_F(KeybindingsManagerTest, HotKeysPostTheirNotificationsUnlessPaused)
{
    KeybindingsManager& keybindings = loaded();
    const Postings toggles(NotificationName::toggleWindow);
    const Postings passthroughs(NotificationName::togglePassthrough);

    EXPECT_TRUE(hotKeys.press(keyF, control));
    EXPECT_TRUE(hotKeys.press(keyA, control));
    keybindings.passthroughHotKey()->setPaused(true);
    // A paused hot key stays registered: the press is still taken, as the true result shows, but
    // nothing is posted. Two presses of A so far give one posting.
    EXPECT_TRUE(hotKeys.press(keyA, control));
    EXPECT_EQ(toggles(), 1);
    EXPECT_EQ(passthroughs(), 1);

    // A new registration starts unpaused.
    keybindings.loadKeybindings();
    EXPECT_TRUE(hotKeys.press(keyA, control));
    EXPECT_EQ(passthroughs(), 2);
}

TEST_F(KeybindingsManagerTest, TheDesktopsPressRunsAHotKeyAsTheWindowSystemsDoes)
{
    // The X server refused Super+Alt+F: the desktop's own route still reaches the command.
    hotKeys.takenByOthers.push_back({ keyF, control });
    KeybindingsManager& keybindings = loaded();
    const Postings toggles(NotificationName::toggleWindow);
    const Postings passthroughs(NotificationName::togglePassthrough);
    struct Case {
        const char* what;
        std::function<void()> before;
        QString commandId;
        bool runs;
    };
    // The cases share one manager and run in order, so each starts from the state the last one
    // left. Passthrough is paused, resumed, paused and reloaded; the reload clears the pause.
    // Recording blocks the press until it ends, and a command that is not a global one is refused.
    const Case cases[] = {
        { "refused by the X server", [] {}, globalId(), true },
        { "registered", [] {}, passthroughId(), true },
        { "paused", [&] { keybindings.setHotKeyPaused(passthroughId(), true); }, passthroughId(),
            false },
        { "resumed", [&] { keybindings.setHotKeyPaused(passthroughId(), false); }, passthroughId(),
            true },
        { "paused, then registered anew",
            [&] {
                keybindings.setHotKeyPaused(passthroughId(), true);
                keybindings.loadKeybindings();
            },
            passthroughId(), true },
        { "being recorded", [&] { keybindings.setIsRecordingHotKey(true); }, globalId(), false },
        { "recorded", [&] { keybindings.setIsRecordingHotKey(false); }, globalId(), true },
        { "without a key", [&] { keybindings.removeKeybinding(globalId()); }, globalId(), false },
        { "another command", [] {}, QStringLiteral("undo"), false },
    };
    for (const Case& test : cases) {
        test.before();
        // Counts are cumulative, so each case compares with those taken just before its press.
        // Adding both differences shows that exactly one posting came, or none.
        const int toggled = toggles();
        const int passed = passthroughs();
        EXPECT_EQ(keybindings.pressHotKey(test.commandId), test.runs) << test.what;
        EXPECT_EQ(toggles() - toggled + passthroughs() - passed, test.runs ? 1 : 0) << test.what;
    }
    // The window system's presses and the desktop's share the pause.
    keybindings.setHotKeyPaused(passthroughId(), true);
    EXPECT_TRUE(keybindings.passthroughHotKey()->isPaused());
}

TEST_F(KeybindingsManagerTest, RecordingReleasesTheHotKeysAndBringsBackTheLatest)
{
    KeybindingsManager& keybindings = loaded();
    keybindings.setIsRecordingHotKey(true);
    EXPECT_EQ(hotKeys.heldCount(), 0u);

    // The new key is kept but not registered while recording. When recording ends, the current
    // shortcuts are registered, so Control+Shift+F comes back in place of Control+F.
    keybindings.updateKeybinding(globalId(), Keybinding(QStringLiteral("F"), controlShift));
    EXPECT_EQ(hotKeys.heldCount(), 0u);

    keybindings.setIsRecordingHotKey(false);
    EXPECT_TRUE(hotKeys.holds(keyF, controlShift));
    EXPECT_FALSE(hotKeys.holds(keyF, control));
    EXPECT_TRUE(hotKeys.holds(keyA, control));
}

TEST_F(KeybindingsManagerTest, AShortcutWithoutAKeyReleasesItsHotKey)
{
    KeybindingsManager& keybindings = loaded();
    // Having no key is a choice and not a failure: the registration goes, but no error is
    // recorded.
    keybindings.removeKeybinding(globalId());
    EXPECT_EQ(keybindings.globalHotKey(), nullptr);
    EXPECT_FALSE(hotKeys.holds(keyF, control));
    EXPECT_FALSE(keybindings.hotKeyError(globalId()).has_value());
    EXPECT_EQ(keybindings.globalHotKeyKeybinding(), Keybinding());
}

} // namespace

// Deleted combos lose their shortcut overrides once the combos are saved.
class KeybindingsComboCleanupTest : public KeybindingsManagerTest {
protected:
    // Built on first use, so a test can write the combos file first or leave the store out. It
    // shares the manager's queue, so that one settle() flushes the writes of both.
    ComboManager& combos()
    {
        if (!combos_) {
            combos_ = std::make_unique<ComboManager>(queue);
            manager().setComboStore(combos_.get());
        }
        return *combos_;
    }

    // The combo write, its notification, then the clean-up's own write.
    void settleTwice()
    {
        // One round cannot do it: the clean-up's write is queued only while events are processed,
        // after that round's flush.
        settle();
        settle();
        settle();
    }

    const Combo mine { QStringLiteral("mine"), QStringLiteral("Mine"),
        { QStringLiteral("change_tool_pen") }, QStringLiteral("star") };
    const QString mineCommand = QStringLiteral("combo_mine");

private:
    std::unique_ptr<ComboManager> combos_;
};

TEST_F(KeybindingsComboCleanupTest, DeletingAComboDropsItsOverrideFromTheFile)
{
    combos().saveCombo(mine);
    KeybindingsManager& keybindings = loaded();
    keybindings.updateKeybinding(mineCommand, Keybinding(QStringLiteral("P"), controlShift));
    settleTwice();
    ASSERT_TRUE(storedObject().contains(mineCommand));

    combos().deleteCombo(mine);
    settleTwice();
    EXPECT_FALSE(storedObject().contains(mineCommand));
    EXPECT_FALSE(keybindings.keybindings().contains(mineCommand));
}

TEST_F(KeybindingsComboCleanupTest, NothingIsDroppedAfterALoadThatLeftCombosOut)
{
    // The first record has no iconName and is left out on loading; y is whole. Since the store
    // then does not know the full set, a combo it lacks cannot be taken for deleted, and clean-up
    // stays off.
    writeFile(ComboManager::combosFilePath(),
        R"([{"id":"mine","name":"Mine","commands":[]},)"
        R"({"id":"y","name":"Y","commands":[],"iconName":"star"}])");
    writeFile(KeybindingsManager::keybindingsFilePath(),
        R"({"combo_mine":{"key":"P","modifiers":["control","shift"]}})");
    KeybindingsManager& keybindings = loaded();
    combos();
    settleTwice();
    combos().saveCombo(mine);
    combos().deleteCombo(mine);
    settleTwice();

    EXPECT_TRUE(keybindings.keybindings().contains(mineCommand));
    EXPECT_TRUE(storedObject().contains(mineCommand));
}

TEST_F(KeybindingsComboCleanupTest, WithoutAStoreNothingIsDropped)
{
    writeFile(KeybindingsManager::keybindingsFilePath(),
        R"({"combo_gone":{"key":"P","modifiers":["control","shift"]}})");
    KeybindingsManager& keybindings = loaded();
    // Posts the change by hand, as combos() is never called here. With no store to ask, the
    // manager cannot tell whether the combo is gone.
    NotificationCenter::instance().post(QString(NotificationName::combosChanged));
    settleTwice();
    EXPECT_TRUE(keybindings.keybindings().contains(QStringLiteral("combo_gone")));
}
