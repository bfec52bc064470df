#include "ui/palette/CommandPaletteView.h"

#include "models/ShortcutText.h"

#include <array>

QStringList CommandPaletteView::keybindingComponents(const Keybinding& keybinding)
{
    static constexpr std::array<quint64, 4> order {
        ModifierFlags::control,
        ModifierFlags::option,
        ModifierFlags::shift,
        ModifierFlags::command,
    };
    QStringList chips;
    for (const quint64 flag : order) {
        if (keybinding.modifiers().contains(flag))
            chips.append(shortcutKeyCaps(ModifierFlags(flag), QString()));
    }
    const QString key = displayedKeyText(keybinding.mapping().character);
    if (!key.isEmpty())
        chips.append(key);
    return chips;
}
