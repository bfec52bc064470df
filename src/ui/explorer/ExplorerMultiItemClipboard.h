#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class Clock;
class Defaults;

// The board explorer's several-item clipboard in the user defaults ("MultipleSelectedBoardIds",
// "MultipleSelectedFolderPaths", "MultipleItemsCutOperation", "MultipleItemsCopyTime"). Ids are
// upper-case UUID texts joined by ","; paths are joined by "," with a "\" put before every ","
// and "\" they hold, so that any path reads back whole. It is fresh for 300 s after it was
// written (a time in the future counts as fresh). Main thread.
class ExplorerMultiItemClipboard {
public:
    static constexpr double lifetimeSeconds = 300.0;

    struct Contents {
        std::vector<QUuid> boardIds;
        QStringList folderPaths;
        bool isCut = false;
    };

    ExplorerMultiItemClipboard(Defaults& defaults, const Clock& clock);

    // Writes the ids (the key removed when there are none), the paths likewise, the cut flag and
    // the time now.
    void store(const std::vector<QUuid>& boardIds, const QStringList& folderPaths, bool isCut);
    // Removes the four keys.
    void clear();
    // Removes the ids and the time only (a board row's paste).
    void clearBoardIdsAndTime();
    // The contents while fresh; malformed pieces are dropped.
    std::optional<Contents> fresh() const;

    static QString joinPaths(const QStringList& paths);
    static QStringList splitPaths(const QString& joined);

private:
    Defaults& defaults_;
    const Clock& clock_;
};
