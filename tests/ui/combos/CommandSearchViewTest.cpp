/*
 * Checks the search that offers commands for a combo, first its filter alone and then the widget.
 * The filter is a static function, so it runs on a few made-up commands without a registry or a
 * window. The widget test uses the full registry of ComboViewTest, types into the field, clicks a
 * row and expects a signal in return.
 */
#include "ui/combos/CommandSearchView.h"

#include "ComboViewTestSupport.h"
#include "models/BaseCommand.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Carries just an id and a name, which is what the filter tests look at; running it does nothing.
class NamedCommand final : public BaseCommand {
public:
    NamedCommand(QString id, QString name)
        : id_(std::move(id))
        , name_(std::move(name))
    {
    }
    QString id() const override { return id_; }
    QString name() const override { return name_; }
    QString description() const override { return {}; }
    CommandGroup commandGroup() const override { return CommandGroup { CommandGroup::Views }; }
    void execute() override { }

private:
    QString id_;
    QString name_;
};

std::vector<std::shared_ptr<BaseCommand>> commandsNamed(const QStringList& names)
{
    std::vector<std::shared_ptr<BaseCommand>> commands;
    // The id is the name in lower case, so "B" can be excluded by the id "b".
    for (const QString& name : names)
        commands.push_back(std::make_shared<NamedCommand>(name.toLower(), name));
    return commands;
}

} // namespace

TEST(CommandSearchFilterTest, KeepsNamesHoldingTheTypedCharactersInOrder)
{
    // The e and its combining accent are two code units but one character to the reader, so this
    // name counts five characters, not six.
    const QString accented
        = QStringLiteral("Caf") + QStringLiteral("e\u0301") + QStringLiteral("s");
    const auto all
        = commandsNamed({ QStringLiteral("Undo"), QStringLiteral("Redo Last"), accented });
    struct Case {
        const char* text;
        QStringList names;
        // One sign for each character of the first result's name, with ^ where a typed character
        // matched. It stays empty when no result is expected.
        std::string firstFlags;
    };
    // Case does not matter but order does: "ud" finds U and d in Undo, while "du" fails because no
    // u follows the d. A space is matched like any other character, here the fifth of "Redo Last".
    const Case cases[] = {
        { "ud", { QStringLiteral("Undo") }, "^.^." },
        { "UD", { QStringLiteral("Undo") }, "^.^." },
        { "du", {}, "" },
        { " ", { QStringLiteral("Redo Last") }, "....^...." },
        // The accented letter is one character, written with a combining accent.
        { "fés", { accented }, "..^^^" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto results = CommandSearchView::filteredCommands(all, QString::fromUtf8(c.text));
        QStringList names;
        for (const auto& result : results)
            names.append(result.command->name());
        EXPECT_EQ(names, c.names);
        if (!results.empty()) {
            EXPECT_EQ(flagPicture(results.front().matches), c.firstFlags);
            // The score is one for each typed character as the reader counts them: 2 for "ud" and
            // 3 for the accented text, however its accent is encoded.
            EXPECT_EQ(results.front().score,
                qint64(userPerceivedCharacters(QString::fromUtf8(c.text)).size()));
        }
    }
}

TEST(CommandSearchFilterTest, AnEmptyTextListsEveryCommandButTheExcludedOne)
{
    const auto all
        = commandsNamed({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    const auto results = CommandSearchView::filteredCommands(all, QString(), QStringLiteral("b"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].command->id(), QStringLiteral("a"));
    EXPECT_EQ(results[1].command->id(), QStringLiteral("c"));
    // Flags are present even with no text typed, one unmatched sign for the single letter.
    EXPECT_EQ(flagPicture(results[0].matches), ".");
}

TEST_F(ComboViewTest, TheSearchOffersHiddenAndComboCommandsAndChoosesByClick)
{
    CommandSearchView search(registry, keybindings, QString());
    search.resize(500, 300);
    search.show();
    ASSERT_EQ(search.results().size(), registry.getAllCommands().size());
    bool hidden = false;
    bool combo = false;
    // One command of each kind in the whole list is enough, so the findings are gathered over all
    // results.
    for (const auto& result : search.results()) {
        hidden |= result.command->commandGroup().contains(CommandGroup::InvisibleToUser);
        combo |= combos.isComboCommand(*result.command);
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(combo);

    EXPECT_FALSE(search.clearButton()->isVisibleTo(&search));
    // The typed text is only the start of the second word, yet it leaves a single command, one of
    // the combos.
    QTest::keyClicks(search.searchField(), QStringLiteral("red highl"));
    EXPECT_TRUE(search.clearButton()->isVisibleTo(&search));
    ASSERT_EQ(search.results().size(), 1u);
    EXPECT_EQ(search.results().front().command->id(), QStringLiteral("combo_red_highlighter"));

    QSignalSpy chosen(&search, &CommandSearchView::commandChosen);
    QListView* list = search.resultList();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    // A choice is only announced. The search itself stays open, and it is up to its owner to close
    // it.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_TRUE(search.isVisible());

    search.clearButton()->click();
    // Clearing the text brings back the full list, the same number as before typing.
    EXPECT_EQ(search.results().size(), registry.getAllCommands().size());
}
