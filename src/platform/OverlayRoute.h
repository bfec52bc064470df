#pragma once

// How the overlay reaches the screen, chosen once at start for the session (WindowManager).
enum class OverlayRoute {
    // An X11 session: an X11 window, see-through where a compositing manager runs.
    x11Window,
    // A Wayland session, the program on XWayland: an X11 window the Wayland compositor composites.
    xwaylandWindow,
    // KDE Plasma on Wayland: a native Wayland window that KWin's script keeps above the others.
    kwinWaylandWindow,
    // A wlroots compositor (sway, labwc): a surface of its layer shell, above every window and
    // panel (LayerShellRoute).
    layerShellSurface,
};
