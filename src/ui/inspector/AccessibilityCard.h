#pragma once

#include "ui/inspector/AccessibilityAnalysis.h"

#include <QString>

#include <vector>

// What the contrast card shows for one analysis and its score, worked out before any drawing:
// texts are fixed-decimal whatever the locale, tints follow each row's lower bound. Pure.

enum class CardTint { green, orange, red };

struct ComplianceBadge {
    enum class BadgeType { normal, large };

    QString text; // "AA" or "AAA"
    BadgeType type = BadgeType::normal;
    bool worstCase = false; // the lowest contrast meets the level
    bool bestCase = false; // the highest contrast meets the level
    bool isRange = false;

    QString typeText() const { return type == BadgeType::large ? "T+" : "T"; }
    bool showsPlusMinus() const { return isRange && worstCase != bestCase; }
    CardTint tint() const;
    bool operator==(const ComplianceBadge&) const = default;
};

struct AccessibilityCardRow {
    QString label;
    QString value; // empty for the badge row
    CardTint tint = CardTint::red;
};

struct AccessibilityCard {
    AccessibilityScore score = AccessibilityScore::poor;
    QString title;
    bool showsGradientLine = false; // "Gradient analysis" under the title and the closing note
    AccessibilityCardRow contrast;
    std::vector<ComplianceBadge> badges;
    AccessibilityCardRow colorDifference;
    AccessibilityCardRow brightness;

    static AccessibilityCard of(const AccessibilityAnalysis& analysis, AccessibilityScore score);
    static std::vector<ComplianceBadge> badgesOf(ClosedRange contrast, bool isRange);

    static QString gradientLine() { return QStringLiteral("Gradient analysis"); }
    static QString note()
    {
        return QStringLiteral(
            "Ranges show worst-to-best case scenarios across all gradient colors");
    }
};

QString accessibilityTitle(AccessibilityScore score);
