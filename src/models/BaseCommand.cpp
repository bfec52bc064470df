#include "models/BaseCommand.h"

#include "models/DefaultKeybindings.h"

Keybinding BaseCommand::keybinding() const
{
    // The table is fixed, so reading the row now gives what construction would have stored.
    return keybinding_ ? *keybinding_ : DefaultKeybindings::builtInKeybinding(id());
}
