#pragma once

#include "models/Annotation.h"
#include "models/TextProperties.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// Vertical metrics of a font in canvas units; the descender is negative below the baseline.
struct FontLineMetrics {
    double ascender = 0;
    double descender = 0;
    double leading = 0;
};

// What text measuring needs of a text system. Everything in canvas units (1 pt = 1 unit).
// QtTextMeasurer is the real one; FixedMetricsTextMeasurer gives round numbers for tests. The
// lines of a long text are measured on several threads at once: naturalWidth and
// wrappedLineCount must allow it.
class TextMeasurer {
public:
    virtual ~TextMeasurer();

    virtual FontLineMetrics lineMetrics(const QFont& font) const = 0;
    // The width of one line laid out without wrapping, trailing spaces included.
    virtual double naturalWidth(const QString& line, const QFont& font) const = 0;
    // How many lines one paragraph takes when wrapped at wrapWidth: at word boundaries, and
    // inside a word only when the word alone does not fit. At least 1.
    virtual int wrappedLineCount(
        const QString& paragraph, const QFont& font, double wrapWidth) const = 0;
};

// The text split at every line break (line feed, carriage return, CR LF as one break, vertical
// tab, form feed, next line, line and paragraph separators). Empty lines are kept, so "a\n"
// is two lines.
QStringList splitTextLines(const QString& text);

// The font's full line height plus 10 %, rounded to 0.01: every line of a text is this high.
double baseLineHeight(const TextMeasurer& measurer, const QFont& font);

// The extra space between lines for a line height setting and the base line height b: 0 when
// absent, lineHeight − 0.2 b from 0.2 b up, a steep tightening below that, 0.1 − b at 0 or less.
double lineSpacing(std::optional<double> lineHeight, double baseLineHeight);

// The width a text of fixed width wraps at and is framed to: its stored width's size, as a
// stored negative width shows at its absolute value; none for a text of automatic width or a
// width that is not a finite number.
std::optional<double> fixedTextWidth(const TextProperties& properties);

// The size of the box of a text, before placement and rounding: width and height by the
// text's sizing mode (fixed width wraps; automatic width grows with the widest line), the fixed
// height when there is one, and an empty text measured as one space and at least 10 wide.
QSizeF measureTextSize(const TextMeasurer& measurer, const TextProperties& properties);

// The box of the given size placed at its anchor point: the anchor is the middle of the top
// edge of a centred text, the top-left corner of a leading text and the top-right corner of a
// trailing one; mirroring horizontally exchanges left and right, vertically top and bottom.
QRectF placeTextBox(QPointF anchor, QSizeF size, TextAlignment alignment,
    bool isFlippedHorizontally, bool isFlippedVertically);

// The box of the given size placed so that its anchor point, turned with the box about the
// box's centre, lies at the given point: placeTextBox for an unturned text.
QRectF placeTurnedTextBox(QPointF turnedAnchor, QSizeF size, TextAlignment alignment,
    bool isFlippedHorizontally, bool isFlippedVertically, double rotation);

// The anchor point of an unturned box: the inverse of placeTextBox.
QPointF textBoxAnchor(const QRectF& box, TextAlignment alignment, bool isFlippedHorizontally,
    bool isFlippedVertically);

// The measured box of a text placed at its anchor, each of x, y, width and height rounded to
// 0.01. Measures synchronously.
QRectF calculateTextBounds(const TextMeasurer& measurer, QPointF origin,
    const TextProperties& properties, bool isFlippedHorizontally, bool isFlippedVertically);

// The box of a text item at its first point ((0, 0) without points), unmirrored; the zero
// rectangle when it has no text properties or its text is empty.
QRectF calculateTextBounds(const TextMeasurer& measurer, const Annotation& annotation);

// The properties a text without any is measured with: empty text, regular, size 24, automatic
// width and height, leading, "System Font", automatic line height.
TextProperties defaultTextProperties();

// Re-measures a text item after its properties changed, keeping it where it was: an unturned
// text keeps its anchor point, a turned one the centre of its box (and then its anchor point
// moves onto the new box). Given properties are stored first. Writes textProperties, bounds,
// obbPoints and the first point. Returns false, changing nothing, for an item that is not a
// text or has no points.
bool updateTextBoundsPreservingPosition(Annotation& annotation,
    const std::optional<TextProperties>& textProperties, const TextMeasurer& measurer);

// The new box of a turned text whose size changes: the middle of its top edge (its bottom edge
// when flipped vertically), turned with the box and rounded to 0.01, stays where it is and the
// box grows away from it in its own turned frame.
QRectF keepTurnedTextInPlace(
    const QRectF& oldBox, double rotation, bool isFlippedVertically, QSizeF newSize);

// Moves a text item's anchor point onto its stored box (turned with it), after a move, resize,
// turn, flip or scale. Returns true only when the point moved by more than 0.01 in x or y;
// an item that is not a text or has no points is left alone.
bool normalizeTextAnchorPoint(Annotation& annotation);
