#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class BaseCommand;
class CommandRegistry;
class RecentCommandList;

// One row of the palette's command page.
struct CommandInfo {
    std::shared_ptr<BaseCommand> command; // owned by the registry
    std::vector<bool> matches; // one flag per character of the name; empty without a query
    qint64 score = 0; // the number of matched characters; 0 without a query
    bool isRecent = false; // the id is among the store's recent commands
};

// The commands a user can run from the palette, filtered by a query. Main thread only.
class CommandSearch {
public:
    CommandSearch(const CommandRegistry& registry, const RecentCommandList& recentCommands);

    // Every command not invisible to the user. Without a query (the trimmed text after the
    // page's prefix): the recent ones first, each part by lower-cased name. With one: the
    // commands whose name holds the query's characters in order, ignoring case, in the
    // registry's name order (a recent one keeps its place).
    std::vector<CommandInfo> filteredCommands(const QString& query) const;

private:
    const CommandRegistry& registry_;
    const RecentCommandList& recentCommands_;
};
