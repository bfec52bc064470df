/*
 * Resolves shortcuts from two layers, the overrides held here and the shared default table, which
 * is only read. Both writers change the map first and announce afterwards, so a listener that
 * reads back sees the new state.
 */
#include "commands/InMemoryKeybindingsSource.h"

#include "models/DefaultKeybindings.h"
#include "platform/NotificationCenter.h"

#include <utility>

namespace {

void announceChange()
{
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
}

} // namespace

std::optional<Keybinding> InMemoryKeybindingsSource::getKeybinding(const QString& commandId) const
{
    // A found override ends the search even when it is empty; otherwise a removed shortcut would
    // come back from the defaults.
    if (const auto found = overrides_.constFind(commandId); found != overrides_.cend())
        return *found;
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    if (const auto found = defaults.constFind(commandId); found != defaults.cend())
        return *found;
    return std::nullopt;
}

void InMemoryKeybindingsSource::updateKeybinding(
    const QString& commandId, const Keybinding& keybinding)
{
    const QHash<QString, Keybinding>& defaults = DefaultKeybindings::keybindings();
    const auto row = defaults.constFind(commandId);
    // An empty binding is stored in every case, also for a command without a default row, because
    // it has to mask whatever the table holds.
    if (!keybinding.isEmpty() && row != defaults.cend() && *row == keybinding)
        overrides_.remove(commandId);
    else
        overrides_.insert(commandId, keybinding);
    announceChange();
}

void InMemoryKeybindingsSource::setKeybindings(QHash<QString, Keybinding> overrides)
{
    overrides_ = std::move(overrides);
    announceChange();
}
