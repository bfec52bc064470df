#pragma once

#include <QString>

class Defaults;

// The one-time copy of the earlier product's configuration ("~/.config/kestrova") into
// "~/.config/lumivo": every top-level entry that the new folder lacks is copied whole, in the
// listing's order, until the first error. Nothing is ever deleted, moved or overwritten, in
// either folder. "hasMigratedFromKestrova" is set after every attempt (also when there was
// nothing to copy or a copy failed), so that it runs once. Returns at once when it is set.
void migrateFromKestrovaIfNeeded(Defaults& defaults, const QString& homeDir);
