#include "appstate/BoardPaths.h"

#include "platform/Paths.h"

QString boardIdText(const QUuid& boardId)
{
    return boardId.toString(QUuid::WithoutBraces).toUpper();
}

QString boardFolderPath(const QUuid& boardId)
{
    return Paths::boardsDir() + '/' + boardIdText(boardId);
}

QString boardImagesFolderPath(const QUuid& boardId)
{
    return boardFolderPath(boardId) + QStringLiteral("/Images");
}
