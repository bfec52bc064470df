/*
 * Checks which commands a palette search lists, in what order and with which match marks. Each
 * test sets up the fixture's store or registry, runs a query and inspects the returned rows. With
 * an empty query the recent commands lead and the others follow by name; with a query, name order
 * holds for the whole list. Commands in the InvisibleToUser group stay out in both cases.
 */
#include "ui/palette/CommandSearch.h"

#include "PaletteSearchTestSupport.h"

#include "models/BaseCommand.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CommandSearchTest : public PaletteSearchTest {
protected:
    std::vector<CommandInfo> search(const QString& query) const
    {
        // A search object is built for each call, so recent commands set just before are already
        // in the store when it runs.
        return CommandSearch(registry, *store).filteredCommands(query);
    }

    static QStringList ids(const std::vector<CommandInfo>& results)
    {
        QStringList found;
        for (const CommandInfo& result : results)
            found << result.command->id();
        return found;
    }

    // Lower-cases both names before comparing them, and accepts equal neighbours as sorted. An
    // empty range passes too.
    static bool inNameOrder(std::vector<CommandInfo>::const_iterator begin,
        std::vector<CommandInfo>::const_iterator end)
    {
        return std::is_sorted(begin, end, [](const CommandInfo& a, const CommandInfo& b) {
            return a.command->name().toLower() < b.command->name().toLower();
        });
    }
};

TEST_F(CommandSearchTest, WithoutAQueryRecentCommandsComeFirstByName)
{
    // Undo is stored before Redo but expected after it: recent commands are ordered by name, not
    // by recency. The unknown id must give no row.
    store->setRecentCommands(
        { QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("no_such_command") });

    const std::vector<CommandInfo> results = search({});

    // An ASSERT, because the indexing and begin() + 2 below need at least two rows.
    ASSERT_GT(results.size(), 2u);
    EXPECT_EQ(results[0].command->name(), QStringLiteral("Redo"));
    EXPECT_EQ(results[1].command->name(), QStringLiteral("Undo"));
    EXPECT_TRUE(results[0].isRecent && results[1].isRecent);
    EXPECT_TRUE(std::none_of(results.begin() + 2, results.end(),
        [](const CommandInfo& result) { return result.isRecent; }));
    EXPECT_TRUE(inNameOrder(results.begin() + 2, results.end()));
    EXPECT_TRUE(std::all_of(results.begin(), results.end(),
        [](const CommandInfo& result) { return result.matches.empty() && result.score == 0; }));
}

TEST_F(CommandSearchTest, CommandsInvisibleToTheUserAreNeverListed)
{
    // Without this check the test would also pass if the command were simply not registered.
    ASSERT_TRUE(registry.getCommand(QStringLiteral("apply_font_family")));
    for (const QString& query : { QString(), QStringLiteral("Apply Font Family") }) {
        const std::vector<CommandInfo> results = search(query);
        EXPECT_FALSE(ids(results).contains(QStringLiteral("apply_font_family")))
            << query.toStdString();
        EXPECT_TRUE(std::none_of(results.begin(), results.end(), [](const CommandInfo& result) {
            return result.command->commandGroup().contains(CommandGroup::InvisibleToUser);
        })) << query.toStdString();
    }
}

TEST_F(CommandSearchTest, AQueryKeepsTheNameOrderAndMarksTheMatchedCharacters)
{
    store->setRecentCommands({ QStringLiteral("select_all_annotations") });

    const std::vector<CommandInfo> results = search(QStringLiteral("SEL"));

    const auto selectAll = std::find_if(results.begin(), results.end(),
        [](const CommandInfo& result) { return result.command->id() == "select_all_annotations"; });
    ASSERT_NE(selectAll, results.end());
    // One sign per character of the name, with ^ for a matched one; the upper-case query still
    // marks "Sel".
    EXPECT_EQ(flagPicture(selectAll->matches), "^^^...................");
    EXPECT_EQ(selectAll->score, 3);
    EXPECT_TRUE(selectAll->isRecent);
    EXPECT_TRUE(inNameOrder(results.begin(), results.end())); // a recent one is not moved up
}

TEST_F(CommandSearchTest, AQueryMatchingNoNameListsNothing)
{
    EXPECT_TRUE(search(QStringLiteral("qqqqzz")).empty());
}

} // namespace
