#pragma once

#include "commands/KeybindingsSource.h"

// The user's shortcut overrides held in memory, with the default table behind them: what the
// keybindings manager does, without its file and hot keys. Tests and benchmarks use it.
class InMemoryKeybindingsSource final : public KeybindingsSource {
public:
    const QHash<QString, Keybinding>& keybindings() const override { return overrides_; }
    std::optional<Keybinding> getKeybinding(const QString& commandId) const override;
    void updateKeybinding(const QString& commandId, const Keybinding& keybinding) override;

    // Replaces every override at once, as loading a file does, and announces it.
    void setKeybindings(QHash<QString, Keybinding> overrides);

private:
    QHash<QString, Keybinding> overrides_;
};
