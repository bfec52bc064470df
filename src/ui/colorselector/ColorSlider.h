#pragma once

#include <QRectF>
#include <QWidget>

class ColorSelectorModel;

// The hue or the opacity slider of the colour selector: a 240 × 16 point track (the hue circle,
// or the colour fading in over a checkerboard) with a white thumb at value × 240. A press
// already sets the value; dragging past the ends gives exactly 0 or 1. The widget has 8 points
// of room on either side of the track so the thumb is never cut. Main thread only; the model
// outlives it.
class ColorSlider : public QWidget {
    Q_OBJECT
public:
    enum class Kind { hue, opacity };

    static constexpr double trackWidth = 240;
    static constexpr double trackHeight = 16;
    static constexpr double thumbSide = 16;
    static constexpr double margin = 8;

    ColorSlider(Kind kind, ColorSelectorModel& model, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The track in the widget's coordinates.
    static QRectF trackRect();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double value() const;
    void drag(double x);
    void paintTrack(QPainter& painter) const;

    Kind kind_;
    ColorSelectorModel& model_;
    bool isDragging_ = false;
};
