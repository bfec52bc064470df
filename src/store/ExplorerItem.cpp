/*
 * Tells board and folder rows apart to give each its path, its scroll key and its equality.
 */
#include "store/ExplorerItem.h"

#include "appstate/BoardPaths.h"

const QString& ExplorerItem::path() const
{
    return isBoard() ? asBoard().path : asFolder().path;
}

QString ExplorerItem::scrollId() const
{
    if (isBoard())
        return QStringLiteral("board-") + boardIdText(asBoard().id);
    return QStringLiteral("folder-") + asFolder().path;
}

bool ExplorerItem::operator==(const ExplorerItem& other) const
{
    // Must come first: past it both rows hold the same kind, so the getters below cannot throw.
    if (isBoard() != other.isBoard())
        return false;
    if (isBoard())
        return asBoard().id == other.asBoard().id;
    return asFolder().path == other.asFolder().path && asFolder().name == other.asFolder().name;
}
