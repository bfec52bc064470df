#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class TooltipState;

// Draws the shared tooltip: a layer over its whole parent (the overlay window's content), which
// takes no pointer input. The content of the active tooltip is made, measured and placed by
// tooltipCenter() plus its own offset; it fades in, and out when the tooltip is cleared or
// replaced.
class TooltipOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 120;

    explicit TooltipOverlay(QWidget* parent, TooltipState& state);

    // The content now shown (null when none).
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showActiveTooltip();
    void fadeOut(QWidget* content);
    void placeContent();

    TooltipState& state_;
    QPointer<QWidget> content_;
};
