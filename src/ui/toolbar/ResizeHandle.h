#pragma once

#include "ui/toolbar/LeftToolbarView.h"

#include <QWidget>

#include <functional>
#include <optional>

// The sidebar's width handle along its right edge, 8 points wide: gray at 0.5 while dragged,
// else clear. A drag of 2 points or more changes the width (kept within 200 to 600); the handle
// moves with the width, so the width follows the pointer. Main thread only.
class LeftToolbarView::ResizeHandle final : public QWidget {
public:
    static constexpr double handleWidth = 8;
    static constexpr double dragThreshold = 2;

    // width reads the stored width, setWidth stores it.
    ResizeHandle(std::function<double()> width, std::function<void(double)> setWidth,
        QWidget* parent);

    bool isResizing() const { return isResizing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endResize();

    std::function<double()> width_;
    std::function<void(double)> setWidth_;
    bool isResizing_ = false;
    std::optional<double> pressX_;
    double followedX_ = 0;
};
