#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

// Where the left sidebar stands and how it divides its height, in window points (origin at the
// window's top-left corner, y downwards), from the window's size (2000 × 1000 without a window)
// and the UI state's width L, stored position (X, Y) and expanded flag (expanded or pinned).
// X is the panel's left edge measured from the window's right edge, so −W is the window's left
// edge; (0, 30) marks a position never placed. Every limit is min(max(value, lower), upper): when
// the bounds cross, the upper one wins.
class SidebarGeometry {
public:
    static constexpr double collapsedWidth = 20;
    static constexpr double collapsedHeight = 200;
    static constexpr double minWidth = 200;
    static constexpr double maxWidth = 600;
    static constexpr double defaultWidth = 230;
    static constexpr double defaultRatio = 0.7; // the board explorer's share of the height
    static constexpr double minExplorerHeight = 10;
    static constexpr QPointF unplacedPosition { 0, 30 };
    static constexpr QSizeF noWindowSize { 2000, 1000 };

    SidebarGeometry(const std::optional<QSizeF>& windowSize, double leftToolbarWidth,
        QPointF leftToolbarPosition, bool isExpanded);

    double windowWidth() const { return window_.width(); }
    double windowHeight() const { return window_.height(); }
    // P: the expanded panel's height, 0.9 H.
    double panelHeight() const { return 0.9 * window_.height(); }
    // w: L expanded, the strip's 20 collapsed.
    double effectiveWidth() const;

    // The shown X' and Y' for a window width W (height H), the panel width w (height P) and the
    // translation of a panel drag in progress.
    double computeX(double windowWidth, double toolbarWidth, double dragX = 0) const;
    double computeY(double windowHeight, double toolbarHeight, double dragY = 0) const;
    // The panel's top-left corner in the window, (W + X', Y').
    QPointF panelTopLeft(QPointF drag = {}) const;
    // The position stored when a panel drag ends with that translation.
    QPointF positionAfterDrag(QPointF translation) const;

    // The heights of the board and layers explorers for the split ratio: each at least 10, both
    // shrunk by one factor when the content (0.85 H) is too low for that.
    struct ExplorerHeights {
        double board = 0;
        double layers = 0;
    };
    ExplorerHeights explorerHeights(double ratio) const;
    // The content height a (0.85 H) the divider divides.
    double contentHeight() const { return 0.85 * window_.height(); }
    // The ratio after the divider moved by ty: each explorer keeps 10 points.
    double dividerRatio(double ratio, double translationY) const;
    // The width after the handle moved by tx, within 200 … 600.
    static double resizedWidth(double width, double translationX);

    // Reset: 20 points from the window's left edge, 30 from its top.
    QPointF resetPosition() const;
    // The position a first appearance gives; none when the position was placed already.
    std::optional<QPointF> firstAppearancePosition() const;

private:
    QSizeF window_;
    double width_;
    QPointF position_;
    bool isExpanded_;
};
