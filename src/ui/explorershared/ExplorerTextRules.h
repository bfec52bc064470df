#pragma once

#include <QString>

#include <functional>

// What Return and Escape do in an explorer row's rename field, apart from the field itself. The
// owner keeps the rename state: `onExitRename` leaves rename mode, `onRename` commits a name and
// answers whether it was accepted. Main thread only.
namespace ExplorerTextRules {

enum class SubmitOutcome {
    ignored, // empty text, or the text is marked invalid: the field stays as it is
    keptOpen, // the owner refused the name: the field stays open with its text
    exited, // renamed, or the same name but for letter case: rename mode was left
};

// Return on the typed text, for an item named `text`. A name equal to the old one ignoring
// letter case leaves rename mode without calling onRename.
SubmitOutcome submit(const QString& editingText, const QString& text, bool showsError,
    const std::function<bool(const QString&)>& onRename, const std::function<void()>& onExitRename);

// Escape: leaves rename mode and clears the error mark, whatever was typed.
void exitCommand(bool& showsError, const std::function<void()>& onExitRename);

// The error mark after the typed text changed.
inline bool showsError(const std::function<bool(const QString&)>& validate, const QString& typed)
{
    return !validate(typed);
}

} // namespace ExplorerTextRules
