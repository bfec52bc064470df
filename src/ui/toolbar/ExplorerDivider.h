#pragma once

#include "ui/toolbar/LeftToolbarView.h"

#include <QWidget>

#include <functional>
#include <optional>

class UIManager;

// The line between the sidebar's two explorers, 16 points high: a 1-point line (gray 0.5 while
// dragged, 0.3 while hovered, else 0.15) over an 8-point grab zone. A drag of 2 points or more
// moves the split; the ratio follows the pointer within the explorers' minimum heights, and the
// UI state's isDividerResizing is on while it lasts. Main thread only.
class LeftToolbarView::ExplorerDivider final : public QWidget {
public:
    static constexpr double height = 16;
    static constexpr double dragThreshold = 2;

    // ratio reads the split, setRatio stores it; availableHeight is the content height a.
    ExplorerDivider(UIManager& uiManager, std::function<double()> ratio,
        std::function<void(double)> setRatio, double availableHeight, QWidget* parent);

    void setAvailableHeight(double availableHeight) { availableHeight_ = availableHeight; }
    bool isDragging() const { return isDragging_; }
    bool isHovering() const { return isHovering_; }
    // The line's opacity now.
    double lineOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endDrag();
    double dividedRatio(double ratio, double dy) const;

    UIManager& uiManager_;
    std::function<double()> ratio_;
    std::function<void(double)> setRatio_;
    double availableHeight_;
    bool isDragging_ = false;
    bool isHovering_ = false;
    std::optional<double> pressY_;
    double followedY_ = 0;
};
