#pragma once

#include "models/Keybinding.h"
#include "store/ExplorerItem.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

class Clock;
class QKeyEvent;
class UIManager;

// The keys an explorer answers while it holds the keyboard focus: each key of its table runs
// the action paired with it, and G pressed twice within doubleGInterval runs the jump to its
// first row (a lone G is taken, waiting for the second). A text input that has the keyboard
// keeps every key. The UI state and the clock must outlive the table. Main thread only.
class ExplorerKeyTable {
public:
    static constexpr double doubleGInterval = 0.5; // seconds

    // `explorer` is the focused element the explorer is while it holds the keyboard focus.
    ExplorerKeyTable(FocusedElement explorer, const UIManager& uiManager, const Clock& clock);

    // Pairs each key with the action at the same place, and sets what a double G runs.
    void set(const std::vector<Keybinding>& keys, const std::vector<std::function<void()>>& actions,
        std::function<void()> doubleG);
    const QHash<Keybinding, std::function<void()>>& handlers() const { return handlers_; }

    // A key press while the explorer may have the focus: true when the explorer used it.
    bool handleKeyPress(const QKeyEvent& event);

private:
    void pressG();

    const FocusedElement explorer_;
    const UIManager& uiManager_;
    const Clock& clock_;
    QHash<Keybinding, std::function<void()>> handlers_;
    std::function<void()> doubleG_;
    std::optional<double> lastGPressUptime_;
};
