#include "ui/palette/CommandSearch.h"

#include "commands/BaseCommand.h"
#include "commands/CommandRegistry.h"
#include "extensions/StringExtensions.h"
#include "managers/AnnotationManager.h"

#include <QSet>

#include <algorithm>
#include <optional>

CommandSearch::CommandSearch(
    const CommandRegistry& registry, const AnnotationManager& annotationManager)
    : registry_(registry)
    , annotationManager_(annotationManager)
{
}

std::vector<CommandInfo> CommandSearch::filteredCommands(const QString& query) const
{
    const QStringList& recentList = annotationManager_.recentCommands();
    const QSet<QString> recentIds(recentList.begin(), recentList.end());

    std::vector<CommandInfo> results;
    for (const CommandRegistry::CommandPointer& command : registry_.getAllCommands()) {
        if (command->commandGroup().contains(CommandGroup::InvisibleToUser))
            continue;
        const bool isRecent = recentIds.contains(command->id());
        if (query.isEmpty()) {
            results.push_back(CommandInfo { command, {}, 0, isRecent });
            continue;
        }
        std::optional<FuzzySearchResult> found = fuzzyMatch(command->name(), query);
        if (found)
            results.push_back(
                CommandInfo { command, std::move(found->matches), found->score, isRecent });
    }
    // The registry lists by lower-cased name already, so keeping that order within each part
    // orders the recent commands, and the others, by name.
    if (query.isEmpty())
        std::stable_partition(results.begin(), results.end(),
            [](const CommandInfo& result) { return result.isRecent; });
    return results;
}
