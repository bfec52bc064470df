#pragma once

#include "models/ColorStyle.h"
#include "ui/inspector/InspectorSection.h"

#include <QAbstractButton>

class AccessibilityIndicator;
class AnnotationReader;

// One half of the recent-colours strip: the style's fill with its hex (or "Linear") as caption,
// clipped to its share of the strip's rounded outline.
class RecentColorSide : public QAbstractButton {
    Q_OBJECT
public:
    RecentColorSide(const ColorStyle& style, bool isLeft, QWidget* parent = nullptr);

    const ColorStyle& style() const { return style_; }
    void setStyle(const ColorStyle& style);
    bool isLeft() const { return isLeft_; }

    // The caption and whether it is drawn black (on a light colour) rather than white.
    static QString caption(const ColorStyle& style);
    static bool hasDarkCaption(const ColorStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ColorStyle style_;
    bool isLeft_ = true;
};

// The accessibility row: the current style and the previous colour side by side (a click makes
// that style the current one and opens the colour selector on the selection, or closes it), then
// the icon that grades their contrast.
class RecentColorsSplitView : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 136;

    RecentColorsSplitView(
        const InspectorSectionPeers& peers, double height, QWidget* parent = nullptr);

    // Reads the store's current style and previous colour again.
    void refresh();

    // The first recent colour, or the second when the first is the current style. Needs two.
    static ColorStyle previousColor(const AnnotationReader& board);

    // The style becomes the current style (one undo step) and leads the recent colours; without
    // "update_color" only the recent colours change.
    void applyColor(const ColorStyle& style);
    // A fresh colour edit of the selection in the store, and the selector shown or hidden.
    void openColorPicker(const ColorStyle& style);

    RecentColorSide* leftSide() const { return left_; }
    RecentColorSide* rightSide() const { return right_; }
    AccessibilityIndicator* indicator() const { return indicator_; }

private:
    void click(const ColorStyle& style);

    InspectorSectionPeers peers_;
    RecentColorSide* left_ = nullptr;
    RecentColorSide* right_ = nullptr;
    AccessibilityIndicator* indicator_ = nullptr;
};
