/*
 * Matches key presses to an explorer's actions. A press passes the focus and text-input checks,
 * then the G test, and only then the lookup; false tells the caller that the press was not used.
 */
#include "ui/explorershared/ExplorerKeyTable.h"

#include "platform/Clock.h"
#include "store/UIManager.h"
#include "ui/explorershared/ExplorerKeyMonitor.h"

#include <QApplication>
#include <QKeyEvent>

ExplorerKeyTable::ExplorerKeyTable(
    FocusedElement explorer, const UIManager& uiManager, const Clock& clock)
    : explorer_(explorer)
    , uiManager_(uiManager)
    , clock_(clock)
{
}

void ExplorerKeyTable::set(const std::vector<Keybinding>& keys,
    const std::vector<std::function<void()>>& actions, std::function<void()> doubleG)
{
    handlers_.clear();
    // Stops at the shorter list, so a key without an action is left out. Of two equal keys the
    // later action wins, as QHash::insert replaces the value.
    for (size_t i = 0; i < keys.size() && i < actions.size(); ++i)
        handlers_.insert(keys[i], actions[i]);
    doubleG_ = std::move(doubleG);
}

bool ExplorerKeyTable::handleKeyPress(const QKeyEvent& event)
{
    if (uiManager_.focusedElement() != explorer_)
        return false;
    if (ExplorerKeys::isTextInput(QApplication::focusWidget()))
        return false;
    // Tested before the lookup, so a table entry for G without Shift never runs.
    if (ExplorerKeys::isPlainG(event)) {
        pressG();
        return true;
    }
    const std::optional<Keybinding> key = ExplorerKeys::tableKey(event);
    if (!key)
        return false;
    const auto handler = handlers_.constFind(*key);
    if (handler == handlers_.cend())
        return false;
    (*handler)();
    return true;
}

void ExplorerKeyTable::pressG()
{
    const double now = clock_.uptime();
    if (lastGPressUptime_ && now - *lastGPressUptime_ < doubleGInterval) {
        // Forgetting the time makes a third quick G start a new pair: presses at 1.0, 1.3 and 1.5
        // run the jump once.
        lastGPressUptime_.reset();
        if (doubleG_)
            doubleG_();
        return;
    }
    lastGPressUptime_ = now;
}
