#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class ColorSelectorModel;

// The saturation-brightness square of the colour selector: every saturation (left to right) and
// brightness (top to bottom) of the model's hue, with a ringed marker at the model's position.
// A drag begins once the pointer has moved the minimum distance, then hands each point to the
// model. Main thread only; the model outlives it.
class ColorSquare : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 280;
    static constexpr double cornerRadius = 4;
    static constexpr double markerSide = 16;

    // zoomScale reads the canvas's zoom when a press begins.
    ColorSquare(ColorSelectorModel& model, std::function<double()> zoomScale,
        QWidget* parent = nullptr);

    // How far the pointer moves before a drag begins: 1 / zoom, at most 5 points.
    static double minimumDistance(double zoomScale);
    // The marker's centre for a position: kept 8 points inside every edge.
    static QPointF markerCentre(QPointF position, QSizeF size);
    // The hue plane: the hue at full saturation and brightness, white fading out to the right,
    // black fading in downwards; at the device pixel ratio.
    static QImage huePlane(double hue, QSizeF size, double devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ColorSelectorModel& model_;
    std::function<double()> zoomScale_;
    std::optional<QPointF> pressPosition_;
    double pressMinimumDistance_ = 1;
    bool isDragging_ = false;
    // The plane of the hue painted last; painted again only for another hue or ratio.
    QImage plane_;
    double planeHue_ = -1;
    double planeRatio_ = 0;
};
