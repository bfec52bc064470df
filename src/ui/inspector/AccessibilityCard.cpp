/*
 * Turns an accessibility analysis and its score into the texts, tints and badges that the contrast
 * card draws. AccessibilityCard::of prints each range through rangeText and grades its lower bound
 * through tintFor, so a row's colour follows the worst pair of colours. badgesOf checks the same
 * contrast range against the WCAG levels, and ComplianceBadge::tint later grades each result.
 */
#include "ui/inspector/AccessibilityCard.h"

#include "platform/NumberFormatting.h"

namespace {

// One value, or "lo-hi" when the bounds differ at all.
QString rangeText(ClosedRange range, double scale, int decimals, const QString& suffix)
{
    const QString lower = fixedDecimals(range.lower * scale, decimals);
    // The unrounded bounds are compared, so 4.51 and 4.54 still print as a range at one decimal.
    if (range.lower == range.upper)
        return lower + suffix;
    return lower + QLatin1Char('-') + fixedDecimals(range.upper * scale, decimals) + suffix;
}

// Both limits are inclusive and green must be the higher one: with 4.5 and 3.0, a value of 3.0 is
// orange and 2.9 red.
CardTint tintFor(double value, double green, double orange)
{
    if (value >= green)
        return CardTint::green;
    return value >= orange ? CardTint::orange : CardTint::red;
}

} // namespace

// Orange needs bounds on either side of the threshold, so a single contrast value gives green or
// red.
CardTint ComplianceBadge::tint() const
{
    if (worstCase && bestCase)
        return CardTint::green;
    return !worstCase && !bestCase ? CardTint::red : CardTint::orange;
}

QString accessibilityTitle(AccessibilityScore score)
{
    switch (score) {
    case AccessibilityScore::excellent:
        return QStringLiteral("Excellent accessibility");
    case AccessibilityScore::good:
        return QStringLiteral("Good accessibility");
    case AccessibilityScore::fair:
        return QStringLiteral("Fair accessibility");
    case AccessibilityScore::poor:
        break;
    }
    return QStringLiteral("Poor accessibility");
}

std::vector<ComplianceBadge> AccessibilityCard::badgesOf(ClosedRange contrast, bool isRange)
{
    using Type = ComplianceBadge::BadgeType;
    const auto badge = [&](const char* text, Type type, double threshold) {
        return ComplianceBadge { QString::fromLatin1(text), type, contrast.lower >= threshold,
            contrast.upper >= threshold, isRange };
    };
    std::vector<ComplianceBadge> badges { badge("AA", Type::large, 3.0),
        badge("AA", Type::normal, 4.5) };
    // The best case decides whether the AAA pair appears. A contrast of 3.2 to 6 gets it, with AAA
    // large orange and AAA normal red, since 6 is below 7.0.
    if (contrast.upper >= 4.5) {
        badges.push_back(badge("AAA", Type::large, 4.5));
        badges.push_back(badge("AAA", Type::normal, 7.0));
    }
    return badges;
}

AccessibilityCard AccessibilityCard::of(
    const AccessibilityAnalysis& analysis, AccessibilityScore score)
{
    AccessibilityCard card;
    card.score = score;
    card.title = accessibilityTitle(score);
    card.showsGradientLine = analysis.isGradientComparison;
    const ClosedRange& contrast = analysis.contrastRange;
    card.contrast = { QStringLiteral("Contrast:"), rangeText(contrast, 1, 1, QStringLiteral(":1")),
        tintFor(contrast.lower, 4.5, 3.0) };
    card.badges = badgesOf(contrast, analysis.isGradientComparison);
    const ClosedRange& difference = analysis.colorDifferenceRange;
    card.colorDifference = { QStringLiteral("ΔE:"), rangeText(difference, 1, 1, QString()),
        tintFor(difference.lower, 50, 25) };
    // The scale of 100 applies to the text alone; the tint limits stay on 0 to 1, so 0.35 reads as
    // 35% and is orange.
    const ClosedRange& brightness = analysis.brightnessDifferenceRange;
    card.brightness = { QStringLiteral("Brightness:"),
        rangeText(brightness, 100, 0, QStringLiteral("%")), tintFor(brightness.lower, 0.4, 0.2) };
    return card;
}
