/*
 * Builds board paths by joining a base directory from Paths with the id text, which comes from one
 * function so that the stored and the parked folder share their last part.
 */
#include "appstate/BoardPaths.h"

#include "platform/Paths.h"
#include "platform/UuidText.h"

QString boardIdText(const QUuid& boardId)
{
    return uuidString(boardId);
}

QString boardFolderPath(const QUuid& boardId)
{
    return Paths::boardsDir() + '/' + boardIdText(boardId);
}

QString boardImagesFolderPath(const QUuid& boardId)
{
    return boardFolderPath(boardId) + QStringLiteral("/Images");
}

QString parkedBoardFolderPath(const QUuid& boardId)
{
    return Paths::tempDir() + '/' + boardIdText(boardId);
}
