#pragma once

#include <QStringList>

// The ids of the commands run last, newest first, saved with the global state. The annotation
// store keeps them; CommandRunner decides what enters them and the command palette lists them
// first. Main thread only, like the store.
class RecentCommandList {
public:
    virtual ~RecentCommandList() = default;

    virtual const QStringList& recentCommands() const = 0;
    virtual void setRecentCommands(QStringList commandIds) = 0;
};
