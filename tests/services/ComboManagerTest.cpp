/*
 * Checks how combos are loaded, saved and deleted, and how the command registry follows them. A
 * test may first write a combos file, then makes the manager, which loads it and puts the built-in
 * combos in front, and where needed a registry that holds one command per combo. Changes show at
 * once in memory and in the registry, while the file, the notifications and the warnings follow
 * through a queue and the event loop. Tests therefore call settle() before they look at any of
 * those three.
 */
#include "services/ComboManager.h"

#include "ComboTestSupport.h"
#include "appstate/CombosFile.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialQueue.h"
#include "services/ComboCommand.h"
#include "store/AnnotationManagerTestSupport.h"
#include "support/CategoryLog.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Written out instead of taken from ComboManager, so that a change to the built-in ids or their
// order shows up. Other tests rely on the positions, such as yellow at index 2.
QStringList defaultIds()
{
    return { QStringLiteral("change_tool_to_highlighter"), QStringLiteral("red_highlighter"),
        QStringLiteral("yellow_highlighter"), QStringLiteral("green_highlighter"),
        QStringLiteral("blue_highlighter") };
}

// The default step does not name another combo, so neither the check for missing references nor
// the one for loops applies to it.
Combo makeCombo(const QString& id, QStringList commands = { QStringLiteral("change_tool_pen") })
{
    return Combo { id, QStringLiteral("Name of ") + id, std::move(commands),
        QStringLiteral("star") };
}

QByteArray fileOf(std::vector<Combo> combos)
{
    return encodeCombosFile(combos).value();
}

QByteArray withDefaults(const std::vector<Combo>& extra)
{
    std::vector<Combo> combos = ComboManager::defaultCombos();
    combos.insert(combos.end(), extra.begin(), extra.end());
    return fileOf(combos);
}

// Counts the change notifications from its construction on. Where a test creates it matters:
// before makeCombos() it includes the one for loading, after a settle() it sees later changes
// only.
class Postings {
public:
    Postings()
    {
        NotificationCenter::instance().observe(QString(NotificationName::combosChanged), &context_,
            [this](const QVariantMap&) { ++count_; });
    }
    int operator()() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

} // namespace

// A combo store in a private home, with a registry on a real annotation store.
class ComboManagerTest : public AnnotationManagerTest {
protected:
    ComboManager& makeCombos()
    {
        combos = std::make_unique<ComboManager>(queue, timer);
        // Connected after the constructor has run, so a warning about loading reaches the list
        // only because it is delivered later, during settle().
        QObject::connect(combos.get(), &ComboManager::userWarning,
            [this](const QString& message) { warnings.append(message); });
        return *combos;
    }

    // Needs makeCombos() first, since it dereferences the manager.
    CommandRegistry& makeRegistry()
    {
        registry = makeComboRegistry(*combos, *store, keybindings);
        return *registry;
    }

    // Waits for the queued writes and lets their outcome and the notifications arrive.
    void settle()
    {
        queue.flush();
        QCoreApplication::processEvents();
        // A second round picks up events that the first one caused or left behind.
        QCoreApplication::processEvents();
    }

    QString path() const { return ComboManager::combosFilePath(); }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        // The folder may not exist yet, and QFile does not create one.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A missing file and an empty one both read as no bytes, so tests that care about the
    // difference ask whether the file exists.
    static QByteArray readFile(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList ids() const
    {
        QStringList result;
        for (const Combo& combo : combos->combos())
            result.append(combo.id);
        return result;
    }

    // The combos the file holds now.
    std::vector<Combo> stored()
    {
        const Expected<CombosFileContent> content = decodeCombosFile(readFile(path()));
        return content ? content->combos : std::vector<Combo>();
    }

    TempHome home;
    SerialQueue queue { QStringLiteral("combo store test") };
    std::shared_ptr<FakeStepTimer> timer = std::make_shared<FakeStepTimer>();
    InMemoryKeybindingsSource keybindings;
    std::unique_ptr<ComboManager> combos;
    // Declared after the manager and so destroyed before it, because the combo commands in the
    // registry are built with a reference to the manager.
    std::unique_ptr<CommandRegistry> registry;
    QStringList warnings;
};

// One file content and what loading it must lead to. The rows that set rewritten or userTold need
// a file, as the checks for them compare with its bytes.
struct LoadCase {
    const char* name;
    std::optional<QByteArray> file; // none: no file
    QStringList expectedIds;
    bool rewritten;
    int notifications;
    bool userTold;
    int loggedCount; // the count of the "Loaded and validated" line; -1: no such line
};

TEST_F(ComboManagerTest, LoadingKeepsWhatItCanAndTellsWhatItCannot)
{
    const Combo x = makeCombo(QStringLiteral("x"));
    const Combo y = makeCombo(QStringLiteral("y"));
    Combo mine = makeCombo(QStringLiteral("red_highlighter"));
    mine.name = QStringLiteral("Mine");
    // The first record has no iconName and is dropped alone; y is still loaded, and the user is
    // told.
    const QByteArray withoutIcon = QByteArrayLiteral(
        R"([{"id":"x","name":"X","commands":[]},{"id":"y","name":"Y","commands":[],"iconName":"star"}])");
    const Combo holdsGone = makeCombo(QStringLiteral("y"), { QStringLiteral("combo_gone") });
    // A combo that runs itself is kept as it is, unlike a reference to a combo that does not
    // exist, which is removed and the file rewritten.
    const Combo holdsItself = makeCombo(QStringLiteral("y"), { QStringLiteral("combo_y") });
    const QStringList withX = defaultIds() << QStringLiteral("x");
    const QStringList withY = defaultIds() << QStringLiteral("y");

    // The logged count covers the records accepted from the file, not the list in memory: "empty"
    // gives 0 though five built-ins are present, and "saved" gives 5 + 1 = 6. "missing reference"
    // posts twice because loading also changes the file. The last four rows are refused whole, so
    // they leave the built-ins, post nothing and log no count. "large" is valid JSON, as spaces
    // may come before the array, so its 5 MiB size is what gets it refused.
    const LoadCase cases[] = {
        { "absent", std::nullopt, defaultIds(), false, 1, false, -1 },
        { "empty", QByteArrayLiteral("[]"), defaultIds(), false, 1, false, 0 },
        { "saved", withDefaults({ x }), withX, false, 1, false, 6 },
        { "built-in id", fileOf({ mine }), defaultIds(), false, 1, false, 1 },
        { "bad record", withoutIcon, withY, false, 1, true, 1 },
        { "missing reference", fileOf({ holdsGone }), withY, true, 2, false, 1 },
        { "reaches itself", fileOf({ holdsItself }), withY, false, 1, false, 1 },
        { "not JSON", QByteArrayLiteral("combos!"), defaultIds(), false, 0, true, -1 },
        { "object", QByteArrayLiteral("{}"), defaultIds(), false, 0, true, -1 },
        { "deep", QByteArray(100000, '['), defaultIds(), false, 0, true, -1 },
        { "large", QByteArray(5 << 20, ' ') + "[]", defaultIds(), false, 0, true, -1 },
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one home, so a file or backup from the case before would otherwise be
        // loaded or compared here.
        QFile::remove(path());
        QFile::remove(ComboManager::backupFilePath());
        if (c.file)
            writeFile(path(), *c.file);
        warnings.clear();
        // The counter and the log capture must exist before the manager, whose loading they
        // observe.
        Postings postings;
        CategoryLog log("app.lumivo.ComboManager");
        makeCombos();
        settle();

        EXPECT_EQ(ids(), c.expectedIds);
        EXPECT_EQ(postings(), c.notifications);
        EXPECT_EQ(!warnings.isEmpty(), c.userTold) << warnings.join(u'\n').toStdString();
        if (!c.file)
            EXPECT_FALSE(QFileInfo::exists(path()));
        else if (c.rewritten)
            EXPECT_NE(readFile(path()), *c.file);
        else
            EXPECT_EQ(readFile(path()), *c.file);
        if (c.loggedCount >= 0) {
            EXPECT_EQ(log.count(QStringLiteral("Loaded and validated %1 custom combos from %2")
                                    .arg(c.loggedCount)
                                    .arg(QStringLiteral("combos.json"))),
                1);
        }
        if (c.rewritten) {
            // An id without a UUID may be the name the user typed: the log shows a digest of it.
            EXPECT_EQ(
                log.count(QStringLiteral("Found reference to non-existent combo '…#283bb9de'")), 1);
            // y itself stays; only its single step, combo_gone, is taken out.
            EXPECT_EQ(stored().back().commands, QStringList());
        }
        if (c.userTold) {
            // The file not read whole is kept before it is written over.
            combos->saveCombo(x);
            settle();
            // The backup must equal the original bytes, including the records that loading could
            // not use.
            EXPECT_EQ(readFile(ComboManager::backupFilePath()), *c.file);
            EXPECT_EQ(stored().front(), x);
        }
        combos.reset();
    }
}

TEST_F(ComboManagerTest, SavingPutsANewComboFirstAndReplacesAnExistingOneInPlace)
{
    makeCombos();
    makeRegistry();
    settle();
    Postings postings;
    const Combo x = makeCombo(QStringLiteral("x"));
    combos->saveCombo(x);
    // Checked before settle(): the list and the registry change at once and do not wait for the
    // write.
    EXPECT_EQ(ids().front(), QStringLiteral("x"));
    EXPECT_NE(registry->getCommand(QStringLiteral("combo_x")), nullptr);

    Combo renamed = ComboManager::defaultCombos()[2];
    renamed.name = QStringLiteral("Amber");
    combos->saveCombo(renamed);
    settle();

    // Yellow is at index 2 of the built-ins and moves to 3 because x was put in front. Replacing
    // it must not move it again.
    EXPECT_EQ(combos->combos()[3], renamed);
    EXPECT_EQ(stored(), combos->combos());
    // One for each save; the notification for loading came before the counter existed.
    EXPECT_EQ(postings(), 2);
    const auto command = std::dynamic_pointer_cast<ComboCommand>(
        registry->getCommand(QStringLiteral("combo_yellow_highlighter")));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name(), QStringLiteral("Amber"));
}

TEST_F(ComboManagerTest, DeletingRemovesEveryStepThatRunsTheCombo)
{
    makeCombos();
    makeRegistry();
    CategoryLog log("app.lumivo.ComboManager");
    // The first built-in is itself a step of the other combos, so deleting it has to change them
    // too. Four combos with two steps each remain, and four removals are logged.
    combos->deleteCombo(ComboManager::defaultCombos()[0]);
    settle();

    const std::vector<Combo> left = stored();
    ASSERT_EQ(left.size(), 4u);
    for (const Combo& combo : left)
        EXPECT_EQ(combo.commands.size(), 2);
    EXPECT_EQ(registry->getCommand(QStringLiteral("combo_change_tool_to_highlighter")), nullptr);
    int removals = 0;
    for (const QString& line : log.lines())
        removals += line.startsWith(QStringLiteral("Removed reference to combo")) ? 1 : 0;
    EXPECT_EQ(removals, 4);
}

TEST_F(ComboManagerTest, CombosSharingAnIdAreDeletedTogetherAndTheFirstIsReplaced)
{
    writeFile(path(), fileOf({ makeCombo(QStringLiteral("x")), makeCombo(QStringLiteral("x")) }));
    makeCombos();
    Combo replacement = makeCombo(QStringLiteral("x"));
    replacement.name = QStringLiteral("New");
    combos->saveCombo(replacement);
    // Combos from the file follow the five built-ins, so the two that share the id are at 5 and 6.
    // Saving replaces the first match only, whereas deleting goes by id and takes both.
    EXPECT_EQ(combos->combos()[5].name, QStringLiteral("New"));
    EXPECT_EQ(combos->combos()[6].name, QStringLiteral("Name of x"));

    combos->deleteCombo(replacement);
    EXPECT_EQ(ids(), defaultIds());
}

TEST_F(ComboManagerTest, AFailedWriteKeepsTheComboWorkingTellsTheUserAndPostsNothing)
{
    makeCombos();
    makeRegistry();
    // Lets the notification for loading pass before the counter starts, so that the zero below
    // speaks for the failed save alone.
    settle();
    // The configuration folder cannot be made: a file stands in its place.
    writeFile(home.configDir(), "in the way");
    Postings postings;
    // Two levels: an empty optional means the callback never ran, while a held error means it ran
    // and reported the failed write.
    std::optional<Expected<void>> outcome;
    combos->saveCombo(makeCombo(QStringLiteral("x")),
        [&outcome](const Expected<void>& result) { outcome = result; });
    settle();

    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->hasValue());
    // The change in memory is not rolled back, so the combo stays usable although it is not on
    // disk.
    EXPECT_EQ(ids().front(), QStringLiteral("x"));
    EXPECT_NE(registry->getCommand(QStringLiteral("combo_x")), nullptr);
    EXPECT_EQ(postings(), 0);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("The combos could not be saved")));
}

TEST_F(ComboManagerTest, SyncKeepsExactlyOneCommandPerCombo)
{
    makeCombos();
    CommandRegistry& commands = makeRegistry();
    // Plants a command whose combo is not in the manager. Setting the same registry again must
    // remove it and must not add a second command for the combos already registered.
    commands.registerCommand(std::make_shared<ComboCommand>(
        makeCombo(QStringLiteral("old")), *combos, commands, *store));
    combos->setCommandRegistry(&commands);

    QStringList comboCommands;
    for (const auto& command : commands.getAllCommands()) {
        if (combos->isComboCommand(*command))
            comboCommands.append(command->id());
    }
    // Both lists are sorted because the order in the registry does not matter here. A leftover or
    // duplicate command would still make them differ.
    comboCommands.sort();
    QStringList expected;
    for (const QString& id : defaultIds())
        expected.append(ComboManager::commandIdOf(id));
    expected.sort();
    EXPECT_EQ(comboCommands, expected);
    const auto red = commands.getCommand(QStringLiteral("combo_red_highlighter"));
    EXPECT_EQ(red->description(), QStringLiteral("Execute combo: Red highlighter"));
    EXPECT_EQ(red->commandGroup().rawValue(), CommandGroup::Combos);
    EXPECT_EQ(*red->visualAid(), VisualAid::icon(QStringLiteral("highlighter")));
    EXPECT_FALSE(red->keybinding().isEmpty());
    EXPECT_EQ(combos->commandIdsOfCombo(*red), ComboManager::defaultCombos()[1].commands);
}
