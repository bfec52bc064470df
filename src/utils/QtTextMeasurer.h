#pragma once

#include "utils/TextMeasurer.h"

#include <optional>

class QTextLayout;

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

    // Measuring and painting lay text out alike: on layoutFont() of the text's font, in units
    // that layoutScale() turns into canvas units.
    static QFont layoutFont(const QFont& font);
    static double layoutScale(const QFont& font);
    // Lays out one paragraph in the font as it is measured: without wrapWidth one line
    // holding its trailing spaces, otherwise lines wrapped at wrapWidth canvas units, at word
    // boundaries or, for a word too long, anywhere. Sets the layout's text, font and options.
    static void layOutParagraph(QTextLayout& layout, const QString& paragraph, const QFont& font,
        std::optional<double> wrapWidth);

private:
    // The piece's width on one line, in layout units.
    static double pieceWidth(const QString& piece, const QFont& font);
};
