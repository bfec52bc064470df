/*
 * Gathers the declared shortcuts into one hash by command id, which both functions read.
 */
#include "models/DefaultKeybindings.h"

#include "models/CommandDeclarations.h"

namespace DefaultKeybindings {

const QHash<QString, Keybinding>& keybindings()
{
    static const QHash<QString, Keybinding> table = [] {
        QHash<QString, Keybinding> rows;
        for (const CommandDeclaration& declaration : CommandDeclarations::all()) {
            // A command without a key gets no row, so looking it up gives the default-constructed
            // binding.
            if (!declaration.key.isEmpty())
                rows.insert(declaration.id, declaration.key);
        }
        return rows;
    }();
    return table;
}

Keybinding builtInKeybinding(const QString& commandId)
{
    return keybindings().value(commandId);
}

} // namespace DefaultKeybindings
