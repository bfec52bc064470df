/*
 * Maps a background choice to its fixed name; a value outside the enumeration also gives "clear".
 */
#include "models/ExportOptions.h"

QString exportBackgroundName(ExportBackground background)
{
    switch (background) {
    case ExportBackground::window:
        return QStringLiteral("window");
    case ExportBackground::desktop:
        return QStringLiteral("desktop");
    case ExportBackground::clear:
    default:
        return QStringLiteral("clear");
    }
}
