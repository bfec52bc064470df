#pragma once

// The form of "keybindings.json": one JSON object whose members are command ids, each holding
// the JSON form of a Keybinding (appstate/KeybindingJson.h). Only overridden commands appear;
// an override of the empty binding is written as {"key": ""}.

#include "models/Keybinding.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct KeybindingsFileContent {
    QHash<QString, Keybinding> keybindings;
    // One line per record that could not be read: its id and why. Those records are left out;
    // every other record is kept.
    QStringList skippedRecords;
};

// Fails as a whole only when the document is not JSON or not an object.
Expected<KeybindingsFileContent> decodeKeybindingsFile(const QByteArray& data);

// Pretty-printed (one member per line, indented), members in id order.
Expected<QByteArray> encodeKeybindingsFile(const QHash<QString, Keybinding>& keybindings);
