#pragma once

#include "platform/Error.h"

#include <QString>

// How the persistence object's log lines name the files it keeps: by their place under the
// configuration folder, never by a path that holds the user's home folder.

// The file in quotes as "boards/<BOARD ID>/state.json"; "<file>" for a file elsewhere.
QString loggedStoredFile(const QString& path);
// The error's text with the stored files it names as loggedStoredFile() names them.
QString loggedReason(const Error& error);
