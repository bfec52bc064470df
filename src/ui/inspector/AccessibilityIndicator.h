#pragma once

#include "models/ColorStyle.h"
#include "ui/inspector/AccessibilityAnalysis.h"

#include <QAbstractButton>

// The accessibility icon: tinted by how well the two styles can be told apart, and on hover
// the contrast card in the shared tooltip, 85 points below its centre. A click does nothing.
class AccessibilityIndicator : public QAbstractButton {
    Q_OBJECT
public:
    using AccessibilityScore = ::AccessibilityScore;
    static constexpr int side = 24;

    AccessibilityIndicator(const ColorStyle& colorStyle1, const ColorStyle& colorStyle2,
        const QColor& hoverHighlight, QWidget* parent = nullptr);

    void setStyles(const ColorStyle& colorStyle1, const ColorStyle& colorStyle2);
    // Worked out afresh on each call.
    AccessibilityScore accessibilityScore() const;
    bool isHovered() const { return isHovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ColorStyle colorStyle1_;
    ColorStyle colorStyle2_;
    QColor hoverHighlight_;
    bool isHovered_ = false;
};
