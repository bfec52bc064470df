#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;

// The one tooltip of the overlay. A control sets the active tooltip (what to show and where)
// when the pointer enters it and clears it when the pointer leaves; the tooltip overlay draws
// it. A later tooltip replaces the current one. Main thread only.
struct ActiveTooltip {
    // Makes the content, parented by the caller (the overlay owns what it makes).
    std::function<QWidget*()> makeContent;
    // The anchor, in the coordinates of the overlay window.
    QPointF position;
    // Where the content is drawn relative to its placed position (CommandTooltip's shift).
    QPointF contentOffset;
};

class TooltipState : public QObject {
    Q_OBJECT
public:
    // Made on first use; lives as long as the program.
    static TooltipState& shared();

    const std::optional<ActiveTooltip>& activeTooltip() const { return activeTooltip_; }
    void setActiveTooltip(std::optional<ActiveTooltip> tooltip);

    // The measured size of the tooltip being drawn; kept after it goes.
    QSizeF tooltipSize() const { return tooltipSize_; }
    void setTooltipSize(QSizeF size);

signals:
    void activeTooltipChanged();
    void tooltipSizeChanged();

private:
    std::optional<ActiveTooltip> activeTooltip_;
    QSizeF tooltipSize_;
};

// Where the centre of a tooltip of the given size goes for an anchor in a window of the given
// size: 30 points below the anchor, or 30 above where it would cross 10 points from the bottom;
// horizontally on the anchor, kept 10 points inside the left side first, then the right.
QPointF tooltipCenter(QPointF anchor, QSizeF tooltipSize, QSizeF windowSize);
