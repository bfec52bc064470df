/*
 * Joins paths with "/"; at the root the name stands alone, with no leading slash.
 */
#include "models/Folder.h"

QString Folder::fullPath() const
{
    return joinedPath(path, name);
}

QString joinedPath(const QString& path, const QString& name)
{
    return path.isEmpty() ? name : path + QLatin1Char('/') + name;
}
