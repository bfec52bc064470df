#pragma once

#include "models/ColorStyle.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// A grid of colour swatches: ten 20-point columns 6 points apart, rows 6 points apart, 4 points
// of room left and right. A swatch is its style over a checkerboard when translucent, rounded,
// with a faint outline. A click hands the swatch's style on; hovering shows the pointing hand
// and, a turn later, the shared tooltip with the swatch's text, cleared at once on leaving.
// Main thread only.
class ColorSwatchGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 10;
    static constexpr double swatchSide = 20;
    static constexpr double spacing = 6;
    static constexpr double sideMargin = 4;
    static constexpr double cornerRadius = 3;

    ColorSwatchGrid(std::function<QString(const ColorStyle&)> tooltipText,
        std::function<void(const ColorStyle&)> onSelect, QWidget* parent = nullptr);
    ~ColorSwatchGrid() override;

    void setStyles(std::vector<ColorStyle> styles);
    const std::vector<ColorStyle>& styles() const { return styles_; }
    int rowCount() const;
    // The frame of a swatch in the grid's coordinates.
    static QRectF swatchRect(int index);
    std::optional<int> swatchAt(QPointF point) const;

    // Paints one swatch in the rectangle.
    static void paintSwatch(QPainter& painter, const ColorStyle& style, const QRectF& rect);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovered(std::optional<int> index);

    std::function<QString(const ColorStyle&)> tooltipText_;
    std::function<void(const ColorStyle&)> onSelect_;
    std::vector<ColorStyle> styles_;
    std::optional<int> hovered_;
    // Counts hover changes, so a tooltip posted for an earlier hover is dropped.
    quint64 hoverGeneration_ = 0;
};
