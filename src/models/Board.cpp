/*
 * Joins a board's folder path and name into its full path.
 */
#include "models/Board.h"

#include "models/Folder.h"

QString Board::fullPath() const
{
    return joinedPath(path, name);
}
