/*
 * Keeps the recent boards newest first, beside a set of the same ids and a JSON copy in the
 * defaults. Adding and loading both hand a whole new list to setRecentBoards, which updates list
 * and set together and marks the change and the save as pending.
 */
#include "store/BoardManager.h"

#include "appstate/JsonCodec.h"
#include "platform/Defaults.h"
#include "store/BoardManagerLogging.h"

#include <algorithm>
#include <utility>

void BoardManager::setRecentBoards(std::vector<QUuid> recentBoards)
{
    recentBoards_ = std::move(recentBoards);
    // Built from the member, as the parameter is already moved from.
    recentBoardsSet_ = QSet<QUuid>(recentBoards_.cbegin(), recentBoards_.cend());
    pending_.recentsChanged = true;
    pending_.saveRecents = true;
}

void BoardManager::addToRecentBoards(const QUuid& boardId)
{
    const Change change(*this);
    std::vector<QUuid> recent = recentBoards_;
    // Erasing first prevents duplicates: adding B to [A, B, C] gives [B, A, C]. A new id in a full
    // list pushes out the last one.
    recent.erase(std::remove(recent.begin(), recent.end(), boardId), recent.end());
    recent.insert(recent.begin(), boardId);
    if (recent.size() > std::size_t(maxRecentBoards))
        recent.resize(std::size_t(maxRecentBoards));
    setRecentBoards(std::move(recent));
    sortedBoardsNeedUpdate_ = true;
    raiseFolderUpdateCounterForRecents();
}

void BoardManager::loadRecentBoards()
{
    const Change change(*this);
    // Stored as data: the JSON array of the ids.
    const std::optional<QVariant> stored = defaults_.value(DefaultsKey::recentBoards);
    // A missing value, another type or undecodable JSON leaves the current list alone.
    if (stored && stored->typeId() == QMetaType::QByteArray) {
        Expected<std::vector<QUuid>> decoded
            = decodeJson<std::vector<QUuid>>(stored->toByteArray());
        if (decoded)
            setRecentBoards(std::move(decoded).value());
        else
            qCWarning(lcBoardManager).noquote()
                << "Ignored the stored recent boards:" << decoded.error().message;
    }
    invalidateCaches();
}

void BoardManager::saveRecentBoards()
{
    const Expected<QByteArray> encoded = encodeJson(recentBoards_);
    if (!encoded) {
        qCWarning(lcBoardManager).noquote()
            << "Could not store the recent boards:" << encoded.error().message;
        return;
    }
    defaults_.setValue(DefaultsKey::recentBoards, encoded.value());
}
