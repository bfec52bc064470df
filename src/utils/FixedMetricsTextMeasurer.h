#pragma once

#include "utils/TextMeasurer.h"

// A text system with round numbers, for tests of the measuring arithmetic: every metric is a
// fixed multiple of the font's point size, every character (spaces included) is equally wide,
// and wrapping breaks between any two characters.
class FixedMetricsTextMeasurer final : public TextMeasurer {
public:
    // Metrics and character advance per point of font size.
    FixedMetricsTextMeasurer(FontLineMetrics metricsPerPoint, double advancePerPoint);

    FontLineMetrics lineMetrics(const QFont& font) const override;
    double naturalWidth(const QString& line, const QFont& font) const override;
    int wrappedLineCount(
        const QString& paragraph, const QFont& font, double wrapWidth) const override;

private:
    FontLineMetrics metricsPerPoint_;
    double advancePerPoint_;
};
