#pragma once

#include <QString>

#include <functional>

class ComboManager;
class CommandRegistry;
class KeybindingsManager;
class QWidget;

// What the combos page reads and changes. All are required.
struct ComboPagePeers {
    ComboManager* combos = nullptr;
    CommandRegistry* commandRegistry = nullptr;
    KeybindingsManager* keybindings = nullptr;
    // The control that shows and changes the shortcut of a combo's command, at the end of its
    // row.
    std::function<QWidget*(const QString& commandId, QWidget* parent)> shortcutEditor;
};
