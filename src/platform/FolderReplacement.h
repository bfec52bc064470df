#pragma once

#include "platform/Error.h"

#include <QLatin1StringView>
#include <QString>

// Replaces a folder by a copy of another so that at every moment the destination's name holds
// either the whole old folder or the whole new one. The copy is made beside the destination as
// ".<name>.new-<random>", then swapped in with one renameat2(RENAME_EXCHANGE), or, where the
// file system cannot exchange, two renames that are undone when the second fails. The old folder
// stays beside it as ".<name>.old-<tag>" until removeOldCopies(). Any thread; plain files and
// folders only (links are not copied).
namespace FolderReplacement {

inline constexpr QLatin1StringView errorDomain { "FolderReplacement" };

// The path of the old folder kept, or empty when the destination did not exist.
Expected<QString> replace(const QString& source, const QString& destination, const QString& tag);
// Puts the kept old folder back at the destination and removes the folder it displaces.
Expected<void> restore(const QString& destination, const QString& oldCopy);
// Removes every ".<name>.old-*" kept beside the destination.
void removeOldCopies(const QString& destination);

// ".<name>.old-<tag>" beside the destination.
QString oldCopyPath(const QString& destination, const QString& tag);

} // namespace FolderReplacement
