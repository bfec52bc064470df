/*
 * Builds the icon from the application id, with an SVG resource as fallback.
 */
#include "ui/window/ApplicationIcon.h"

#include "platform/AppIdentity.h"

QIcon applicationIcon()
{
    const QString id(AppIdentity::applicationId);
    return QIcon::fromTheme(id, QIcon(QStringLiteral(":/appicon/") + id + QStringLiteral(".svg")));
}
