#pragma once

#include <QCursor>
#include <QWidget>

#include <optional>

class ColorSelectorModel;

// The gradient bar of the colour selector: a 280 × 32 point strip painted with the gradient's
// stops sorted by position, and one rounded square handle per stop (a blue ring, drawn above the
// others, on the stop being edited; a checkerboard under a translucent stop). A press or move
// picks up and moves a stop; a release puts it back, finishes the move or adds a stop. A stop's
// drag cut short by the bar's hiding (the overlay hidden, the page closed) ends there as its
// release would. Main thread only; the model outlives it.
class GradientBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double barWidth = 280;
    static constexpr double barHeight = 32;
    static constexpr double trackHeight = 16;
    static constexpr double handleSide = 16;

    explicit GradientBar(ColorSelectorModel& model, QWidget* parent = nullptr);

    // The centre of the handle of a stop at that position.
    static QPointF handleCentre(double position);
    // The stop of the colour change being edited, if any.
    std::optional<int> focusedStopIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double usableWidth() const;
    double fractionAt(QPointF point) const;
    void paintHandle(QPainter& painter, int index, bool focused) const;
    void updateHoverCursor(QPointF point);
    static const QCursor& pinchCursor();

    ColorSelectorModel& model_;
    bool isPressed_ = false;
    // Where the press or the last move of the pressed pointer was, as a bar fraction.
    double pressedFraction_ = 0;
};
