/*
 * Builds the chips in two steps, the names of the held modifiers first and the optional key code's
 * text last.
 */
#include "ui/palette/KeybindingView.h"

#include "models/ShortcutText.h"
#include "platform/KeyCodes.h"

QStringList KeybindingView::keybindingComponents(const Keybinding& keybinding)
{
    QStringList chips = shortcutKeyCaps(keybinding.modifiers(), QString());
    if (keybinding.keyCode())
        chips.append(KeyCode::keyCodeToString(*keybinding.keyCode()));
    return chips;
}
