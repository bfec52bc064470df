/*
 * Builds the rows of the command page anew on each call, from the registry's commands and the list
 * of recent ids, and keeps no results between calls. An empty query walks the commands twice to
 * put the recent ones ahead of the others; any other query walks them once and keeps what the
 * fuzzy match accepts. Nothing is sorted here, so the registry's order carries through.
 */
#include "ui/palette/CommandSearch.h"

#include "commands/CommandRegistry.h"
#include "extensions/StringExtensions.h"
#include "models/BaseCommand.h"
#include "store/RecentCommandList.h"

#include <QSet>

#include <optional>

CommandSearch::CommandSearch(
    const CommandRegistry& registry, const RecentCommandList& recentCommands)
    : registry_(registry)
    , recentCommands_(recentCommands)
{
}

std::vector<CommandInfo> CommandSearch::filteredCommands(const QString& query) const
{
    const QStringList& recentList = recentCommands_.recentCommands();
    // The set drops the order of recency: only whether an id is in it counts below.
    const QSet<QString> recentIds(recentList.begin(), recentList.end());
    const auto isListed = [](const BaseCommand& command) {
        return !command.commandGroup().contains(CommandGroup::InvisibleToUser);
    };
    const std::vector<CommandRegistry::CommandPointer>& commands = registry_.getAllCommands();
    std::vector<CommandInfo> results;
    results.reserve(commands.size());

    if (query.isEmpty()) {
        // The registry lists by lower-cased name, so its order within each part orders the
        // recent commands, and the others, by name.
        for (const bool recentPart : { true, false }) {
            for (const CommandRegistry::CommandPointer& command : commands) {
                // Each listed command passes in just one of the two rounds: with a, b and c listed
                // and only b recent, the rows are b, a, c.
                if (isListed(*command) && recentIds.contains(command->id()) == recentPart)
                    results.push_back(CommandInfo { command, {}, 0, recentPart });
            }
        }
        return results;
    }
    for (const CommandRegistry::CommandPointer& command : commands) {
        if (!isListed(*command))
            continue;
        std::optional<FuzzySearchResult> found = fuzzyMatch(command->name(), query);
        if (found)
            results.push_back(CommandInfo { command, std::move(found->matches), found->score,
                recentIds.contains(command->id()) });
    }
    return results;
}
