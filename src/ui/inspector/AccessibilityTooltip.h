#pragma once

#include "models/ColorStyle.h"
#include "ui/inspector/AccessibilityCard.h"

#include <QWidget>

// One WCAG level as a small tinted chip: the level, "T" or "T+", and "±" when a gradient's worst
// and best case disagree.
class EnhancedComplianceBadge : public QWidget {
    Q_OBJECT
public:
    explicit EnhancedComplianceBadge(ComplianceBadge badge, QWidget* parent = nullptr);
    const ComplianceBadge& badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ComplianceBadge badge_;
};

// The contrast card the accessibility indicator shows in the shared tooltip: the score's title,
// the contrast, the WCAG badges, the colour and brightness differences, and for gradients a note
// that the figures are ranges. It draws an AccessibilityCard and holds nothing else.
class EnhancedAccessibilityTooltip : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 220;

    EnhancedAccessibilityTooltip(const AccessibilityAnalysis& analysis, AccessibilityScore score,
        const ColorStyle& style1, const ColorStyle& style2, QWidget* parent = nullptr);

    const AccessibilityCard& card() const { return card_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AccessibilityCard card_;
    ColorStyle style1_;
    ColorStyle style2_;
};

// A short caption on the panel plate ("Current Color").
class CaptionTooltip : public QWidget {
    Q_OBJECT
public:
    explicit CaptionTooltip(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The colour a card tint stands for.
QColor cardTintColor(CardTint tint);
