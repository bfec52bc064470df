#pragma once

// The form of "combos.json": a JSON array of combo objects {"id", "name", "commands",
// "iconName"}, in list order. All four members are required when reading; any other member is
// ignored.

#include "models/Combo.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace CombosFileLimits {
// A larger file is not read at all.
inline constexpr qint64 maximumFileSize = qint64(4) << 20;
// Deeper nesting refuses the whole file before it is parsed.
inline constexpr int maximumNesting = 8;
// Records past this many are skipped.
inline constexpr int maximumCombos = 10000;
// A record with more commands, or a longer text, is skipped.
inline constexpr int maximumCommands = 1000;
inline constexpr int maximumTextLength = 1024;
} // namespace CombosFileLimits

struct CombosFileContent {
    std::vector<Combo> combos; // the records read, in file order
    // One line per record left out: its index and why. Every other record is kept.
    QStringList skippedRecords;
};

// Fails as a whole only when the text is not JSON, nests too deep or is not an array.
Expected<CombosFileContent> decodeCombosFile(const QByteArray& data);

// Pretty-printed (one member per line, indented), UTF-8.
Expected<QByteArray> encodeCombosFile(const std::vector<Combo>& combos);
