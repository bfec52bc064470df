/*
 * Hands both questions about other programs on to X11WindowSystem, keeping nothing between calls,
 * so a missing X connection or client list comes back as false or an empty list.
 */
#include "platform/X11OtherPrograms.h"

#include "platform/X11WindowSystem.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcX11OtherPrograms, "app.lumivo.X11OtherPrograms")

X11OtherPrograms& X11OtherPrograms::shared()
{
    static X11OtherPrograms programs;
    return programs;
}

bool X11OtherPrograms::hideAll()
{
    const std::optional<int> iconified = X11WindowSystem::iconifyOtherWindows();
    // Zero windows asked still counts as success; a missing value means the window list could not
    // be read.
    if (iconified)
        qCInfo(lcX11OtherPrograms)
            << "Asked the window manager to iconify" << *iconified << "windows of other programs";
    return iconified.has_value();
}

QStringList X11OtherPrograms::runningPrograms() const
{
    return X11WindowSystem::clientClassNames();
}
