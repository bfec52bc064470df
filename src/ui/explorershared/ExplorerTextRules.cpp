/*
 * Decides what Return and Escape lead to by way of the callbacks alone, keeping no state of its
 * own.
 */
#include "ui/explorershared/ExplorerTextRules.h"

namespace ExplorerTextRules {

SubmitOutcome submit(const QString& editingText, const QString& text, bool showsError,
    const std::function<bool(const QString&)>& onRename, const std::function<void()>& onExitRename)
{
    if (editingText.isEmpty() || showsError)
        return SubmitOutcome::ignored;
    // The order matters: onRename runs only for a name that differs beyond letter case, and its
    // refusal skips the exit.
    if (editingText.toLower() != text.toLower() && !onRename(editingText))
        return SubmitOutcome::keptOpen;
    onExitRename();
    return SubmitOutcome::exited;
}

void exitCommand(bool& showsError, const std::function<void()>& onExitRename)
{
    onExitRename();
    showsError = false;
}

} // namespace ExplorerTextRules
