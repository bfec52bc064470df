/*
 * Hands out the layer-shell implementation only when Qt really runs on its wayland platform and
 * the route was taken; otherwise callers get null and must check for it.
 */
#include "platform/LayerShell.h"

#include "platform/LayerShellBuild.h"
#include "platform/LayerShellRoute.h"

#include <QGuiApplication>

#if LUMIVO_WITH_LAYER_SHELL_QT
#include "platform/LayerShellQtSurfaces.h"
#endif

LayerShell::~LayerShell() = default;

std::unique_ptr<LayerShell> LayerShell::create()
{
#if LUMIVO_WITH_LAYER_SHELL_QT
    if (QGuiApplication::platformName() == QLatin1String("wayland")
        && LayerShellRoute::current() == LayerShellRoute::Decision::taken)
        return std::make_unique<LayerShellQtSurfaces>();
#endif
    return nullptr;
}
