#include "commands/ToggleViewCommand.h"

QString caseName(CommandPaletteContent content)
{
    switch (content) {
    case CommandPaletteContent::hidden:
        return QStringLiteral("hidden");
    case CommandPaletteContent::commands:
        return QStringLiteral("commands");
    case CommandPaletteContent::boardSelection:
        return QStringLiteral("boardSelection");
    case CommandPaletteContent::settings:
        return QStringLiteral("settings");
    case CommandPaletteContent::updates:
        return QStringLiteral("updates");
    case CommandPaletteContent::keyboardShortcuts:
        return QStringLiteral("keyboardShortcuts");
    case CommandPaletteContent::combos:
        return QStringLiteral("combos");
    case CommandPaletteContent::colorSelector:
        return QStringLiteral("colorSelector");
    case CommandPaletteContent::fontFamily:
        return QStringLiteral("fontFamily");
    case CommandPaletteContent::layerSearch:
        return QStringLiteral("layerSearch");
    case CommandPaletteContent::cornerRadius:
        return QStringLiteral("cornerRadius");
    case CommandPaletteContent::ai:
        return QStringLiteral("ai");
    }
    return QStringLiteral("hidden");
}
