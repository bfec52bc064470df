#pragma once

#include "models/Color.h"
#include "models/ColorStyle.h"

// How well two colour styles can be told apart: every colour of the first compared with every
// colour of the second (a gradient's stop colours, a solid's one colour; alpha plays no part),
// keeping the worst and best value of each measure. Contrast and luminance are the WCAG 2.0
// ones, brightness uses the BT.601 luma weights. Pure; any thread.

struct ClosedRange {
    double lower = 0;
    double upper = 0;
    bool operator==(const ClosedRange&) const = default;
};

struct AccessibilityAnalysis {
    ClosedRange contrastRange { 1, 1 }; // 1 … 21
    ClosedRange colorDifferenceRange { 0, 0 }; // 0 … 765
    ClosedRange brightnessDifferenceRange { 0, 0 }; // 0 … 1
    bool isGradientComparison = false; // either style is a gradient
    bool operator==(const AccessibilityAnalysis&) const = default;
};

// The grade of the worst pair, best first.
enum class AccessibilityScore { excellent, good, fair, poor };

// The colour that stands for a score (excellent and good share one).
Color accessibilityScoreColor(AccessibilityScore score);

double calculateRelativeLuminance(const Color& color);
// Symmetric in its two styles. Without any pair: contrast 1 … 1, the other ranges 0 … 0.
AccessibilityAnalysis calculateAccessibilityAnalysis(
    const ColorStyle& style1, const ColorStyle& style2);
// Grades the lower bounds only; every threshold is inclusive.
AccessibilityScore accessibilityScore(const AccessibilityAnalysis& analysis);
