#pragma once

#include "utils/TextMeasurer.h"

// Measures with Qt's text layout as at 72 dpi: a font of n points is n canvas units high.
// Layout runs on the font at one fixed reference size without hinting and is scaled to the
// font's size, so sizes follow the font size smoothly (the font engine would otherwise round
// fractional sizes to whole pixels). Main thread.
class QtTextMeasurer final : public TextMeasurer {
public:
    FontLineMetrics lineMetrics(const QFont& font) const override;
    double naturalWidth(const QString& line, const QFont& font) const override;
    int wrappedLineCount(
        const QString& paragraph, const QFont& font, double wrapWidth) const override;
};
