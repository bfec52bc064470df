#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the left sidebar stands and how it is divided, in window points (origin top left, y
// down). The stored position (X, Y) keeps X as the panel's left edge measured from the window's
// right edge (−W is the window's left edge) and Y as its top edge from the window's top.
// Without a window the sidebar lays out for 2000 × 1000.
struct SidebarGeometry {
    static constexpr double collapsedWidth = 20;
    static constexpr double collapsedHeight = 200;
    static constexpr double expandedWidth = 230; // the width after a reset
    static constexpr double defaultRatio = 0.7;
    static constexpr double minWidth = 200;
    static constexpr double maxWidth = 600;
    static constexpr double minPaneHeight = 10;
    static constexpr double topInset = 30;
    static constexpr QSizeF fallbackWindow { 2000, 1000 };

    QSizeF window = fallbackWindow; // W × H
    double width = expandedWidth; // L
    QPointF position { 0, topInset }; // (X, Y)
    bool expanded = true; // pinned or expanded
    QSizeF dragState { 0, 0 }; // the panel drag in progress

    double panelWidth() const { return expanded ? width : collapsedWidth; }
    // P: 0.9 H expanded, the strip's 200 collapsed.
    double panelHeight() const { return expanded ? 0.9 * window.height() : collapsedHeight; }
    // The shown X', Y' of the panel's top-left corner.
    double shownX() const;
    double shownY() const;
    // The panel in window coordinates: its top-left corner at (W + X', Y').
    QRectF panelRect() const;
    // The stored position at the end of a panel drag by the translation.
    QPointF positionAfterDrag(QSizeF translation) const;

    // (−(W − 20), 30): 20 points from the window's left edge and 30 from its top.
    static QPointF defaultPosition(double windowWidth);
    // The stored width after the width handle moved by dx, within 200 to 600.
    static double resizedWidth(double width, double dx);

    // The explorers' split of the content height a = 0.85 H: each keeps 10 points unless both
    // shrink by the same factor.
    struct Split {
        double contentHeight = 0; // a
        double boardHeight = 0;
        double layersHeight = 0;
    };
    static Split split(double windowHeight, double ratio);
    // The ratio after the divider moved by dy over the content height a.
    static double draggedRatio(double ratio, double dy, double contentHeight);
};
