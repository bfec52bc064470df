/*
 * Builds a row's chip text from its zero-based index, modulo 10 turning row 9 into digit 0.
 */
#include "ui/palette/QuickAccessKeybinding.h"

#include "models/ShortcutText.h"

QString QuickAccessKeybinding::quickAccessKeybinding(int index)
{
    if (index < 0 || index > 9)
        return {};
    const int digit = (index + 1) % 10;
    return shortcutText(ModifierFlags(ModifierFlags::command), QString::number(digit));
}
