#pragma once

#include <QImage>
#include <QWidget>

// The soft shadow under the palette panel: black at 0.3, blurred over 10 points, 5 points lower
// than the panel. A sibling under the panel that takes no pointer events, so the canvas around
// the panel keeps its clicks. The blurred picture is made once per panel size. Main thread only.
class PaletteShadow : public QWidget {
public:
    static constexpr int radius = 10;
    static constexpr int offsetY = 5;

    explicit PaletteShadow(QWidget* parent);

    // Follows the panel's rectangle (in the parent's coordinates).
    void follow(const QRect& panel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QSize panelSize_;
};
