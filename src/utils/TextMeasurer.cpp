/*
 * Works out how large the box of a text is and where it lies relative to the text's anchor point,
 * asking a TextMeasurer only for font metrics, line widths and wrap counts. A size starts from the
 * font and the text split at its line breaks; base line height and spacing then turn the number of
 * lines into a height. Placing combines that size with an anchor, alignment and flips, and
 * textBoxAnchor goes back from a box to its anchor. The functions that take an Annotation to
 * change rewrite its box first and its anchor point last, because a turned text's anchor is
 * derived from the finished box. No state is kept between calls.
 */
#include "utils/TextMeasurer.h"

#include "models/AnnotationKind.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextFont.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

TextMeasurer::~TextMeasurer() = default;

namespace {

// A stored size that can be used: a value that is not finite counts as absent.
std::optional<double> finiteValue(const std::optional<double>& value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

} // namespace

std::optional<double> fixedTextWidth(const TextProperties& properties)
{
    const std::optional<double> width = finiteValue(properties.width);
    return width ? std::optional<double>(std::abs(*width)) : std::nullopt;
}

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028'
        || c == u'\u2029';
}

// Height of lines laid out one below the other: each line is b high; the next line starts
// b + s lower inside a paragraph, and after a paragraph's last line also gains the paragraph
// spacing, which only ever adds space.
double laidOutHeight(const std::vector<int>& linesPerParagraph, double base, double spacing)
{
    // With base 20, spacing 5 and paragraphs of 2 and 1 lines, the height is 20 + 2 × 25 + 1 × 5 =
    // 75. A negative spacing still tightens every line step, but adds nothing at the paragraph
    // break.
    int lines = 0;
    for (const int count : linesPerParagraph)
        lines += count;
    const int paragraphBreaks = static_cast<int>(linesPerParagraph.size()) - 1;
    return base + (lines - 1) * (base + spacing) + paragraphBreaks * std::max(spacing, 0.0);
}

// Lines laid out on one thread: a text of many more (a pasted text can hold thousands, each
// laid out on its own) is measured on several threads, the caller waiting for all of them.
constexpr qsizetype kLinesPerMeasuringThread = 256;

// measure(index) for every index below count, in order.
template <typename Measure> std::vector<double> measuredLines(qsizetype count, Measure measure)
{
    // Sized in full before any thread starts, so threads write to separate elements and the vector
    // never reallocates under them.
    std::vector<double> results(std::size_t(std::max<qsizetype>(count, 0)));
    // The division rounds down, so up to 511 lines stay on the calling thread, while 1000 lines
    // make 3 chunks if the machine has that many threads. The lower bound of 1 also covers an
    // empty list.
    const qsizetype chunks = std::clamp<qsizetype>(
        count / kLinesPerMeasuringThread, 1, std::max(1, QThread::idealThreadCount()));
    const auto measureChunk = [&](qsizetype chunk) {
        // Each chunk ends exactly where the next begins, so no index is skipped or measured twice:
        // 1000 lines in 3 chunks split at 333 and 666.
        for (qsizetype i = count * chunk / chunks; i < count * (chunk + 1) / chunks; ++i)
            results[std::size_t(i)] = measure(i);
    };
    if (chunks == 1) {
        measureChunk(0);
        return results;
    }
    std::vector<qsizetype> indices(static_cast<std::size_t>(chunks));
    std::iota(indices.begin(), indices.end(), 0);
    // Blocks until every chunk is done, which keeps the locals captured by reference alive while
    // other threads use them.
    QtConcurrent::blockingMap(indices, measureChunk);
    return results;
}

double widestLine(const TextMeasurer& measurer, const QStringList& lines, const QFont& font,
    bool emptyLineAsSpace)
{
    // The lambda may run on several threads at once; it only reads the lines, the font and the
    // measurer.
    const std::vector<double> widths = measuredLines(lines.size(), [&](qsizetype i) {
        const QString& line = lines.at(i);
        return measurer.naturalWidth(
            (emptyLineAsSpace && line.isEmpty()) ? QStringLiteral(" ") : line, font);
    });
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

} // namespace

QStringList splitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isLineBreak(c))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the line feed of a CR LF pair, which would otherwise count as a second break
        // and add an empty line.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Appended even when empty, so the result has at least one line; the height formulas rely on
    // that when they subtract 1 from the line count.
    lines.append(text.mid(start));
    return lines;
}

double baseLineHeight(const TextMeasurer& measurer, const QFont& font)
{
    const FontLineMetrics metrics = measurer.lineMetrics(font);
    // The descender is negative, so subtracting it adds its depth: ascender 15, descender -4 and
    // leading 1 give 20, and 22 after the 10 %.
    return roundedToHundredths((metrics.ascender - metrics.descender + metrics.leading) * 1.1);
}

double lineSpacing(std::optional<double> lineHeight, double base)
{
    if (!lineHeight || std::isnan(*lineHeight))
        return 0;
    const double value = *lineHeight;
    // Lines advance by base + spacing, so this spacing leaves an advance of exactly 0.1 whatever
    // the font.
    if (value <= 0)
        return 0.1 - base;
    const double threshold = 0.2 * base;
    // The advance shrinks in proportion to the setting but stays above 0.5. With base 20 the
    // threshold is 4, and a setting of 2 gives 0.5 - 20 × 0.5 = -9.5, an advance of 10.5.
    if (value < threshold)
        return 0.5 - base * (1 - value / threshold);
    return value - threshold;
}

QSizeF measureTextSize(const TextMeasurer& measurer, const TextProperties& properties)
{
    const bool isEmpty = properties.text.isEmpty();
    const QString text = isEmpty ? QStringLiteral(" ") : properties.text;
    const QFont font = createFont(properties);
    const double base = baseLineHeight(measurer, font);
    const double spacing = lineSpacing(properties.lineHeight, base);
    const QStringList lines = splitTextLines(text);
    const std::optional<double> fixedWidth = fixedTextWidth(properties);

    double width = 0;
    double height = 0;
    if (fixedWidth) {
        const double wrapWidth = *fixedWidth;
        // The counts pass through doubles because measuredLines returns only those; line counts
        // are small enough to convert back exactly. A count below 1 is raised so that an empty
        // paragraph still takes up a line.
        const std::vector<double> counts = measuredLines(lines.size(), [&](qsizetype i) {
            return double(std::max(1, measurer.wrappedLineCount(lines.at(i), font, wrapWidth)));
        });
        const std::vector<int> linesPerParagraph(counts.begin(), counts.end());
        width = *fixedWidth;
        height = std::ceil(laidOutHeight(linesPerParagraph, base, spacing)) + 2;
    } else if (properties.lineHeight && *properties.lineHeight == 0) {
        // The tightest setting: lines 0.1 apart, each measured with the font alone.
        width = std::ceil(widestLine(measurer, lines, font, true) + 4);
        // Three lines with base 20 give 20.2, rounded up to 21, without the 2 units the other
        // modes add. Only a setting of exactly 0 comes here; a negative one takes the general
        // branch with the same 0.1 advance.
        height = std::ceil(base + 0.1 * static_cast<double>(lines.size() - 1));
    } else {
        const std::vector<int> linesPerParagraph(static_cast<std::size_t>(lines.size()), 1);
        width = std::ceil(widestLine(measurer, lines, font, false)) + 4;
        height = std::ceil(laidOutHeight(linesPerParagraph, base, spacing)) + 2;
    }
    // Applies to a fixed width too: an empty text fixed at 5 is measured 10 wide.
    if (isEmpty && width <= 10)
        width = 10;
    if (const std::optional<double> fixedHeight = finiteValue(properties.height))
        height = *fixedHeight;
    return { width, height };
}

QRectF placeTextBox(QPointF anchor, QSizeF size, TextAlignment alignment,
    bool isFlippedHorizontally, bool isFlippedVertically)
{
    const double width = size.width();
    const double height = size.height();
    double x = 0;
    switch (alignment) {
    case TextAlignment::leading:
        x = isFlippedHorizontally ? anchor.x() - width : anchor.x();
        break;
    case TextAlignment::center:
        // Centred text ignores the horizontal flip, since mirroring about its middle changes
        // nothing.
        x = anchor.x() - width / 2;
        break;
    case TextAlignment::trailing:
    default:
        x = isFlippedHorizontally ? anchor.x() : anchor.x() - width;
        break;
    }
    const double y = isFlippedVertically ? anchor.y() - height : anchor.y();
    return { x, y, width, height };
}

QRectF placeTurnedTextBox(QPointF turnedAnchor, QSizeF size, TextAlignment alignment,
    bool isFlippedHorizontally, bool isFlippedVertically, double rotation)
{
    const QRectF unturned
        = placeTextBox(turnedAnchor, size, alignment, isFlippedHorizontally, isFlippedVertically);
    if (isZeroOrFullTurn(rotation))
        return unturned;
    // Turning about the centre carries the anchor away: the box moves back by as much.
    const QPointF carried = rotatedPoint(turnedAnchor, unturned.center(), rotation);
    // Shifting a box shifts its turned anchor equally, so one correction is exact. A leading 40 ×
    // 20 box anchored at (0, 0) and turned by 180 degrees carries its anchor to (40, 20), so the
    // box moves to (-40, -20).
    return unturned.translated(turnedAnchor - carried);
}

QPointF textBoxAnchor(const QRectF& box, TextAlignment alignment, bool isFlippedHorizontally,
    bool isFlippedVertically)
{
    const QRectF standard = RectRules::standardized(box);
    const double minX = standard.x();
    const double maxX = standard.x() + standard.width();
    double x = 0;
    switch (alignment) {
    case TextAlignment::leading:
        // A flipped leading text is placed to the left of its anchor, so the anchor is read back
        // from the right edge.
        x = isFlippedHorizontally ? maxX : minX;
        break;
    case TextAlignment::center:
        x = standard.x() + standard.width() / 2;
        break;
    case TextAlignment::trailing:
    default:
        x = isFlippedHorizontally ? minX : maxX;
        break;
    }
    const double y = isFlippedVertically ? standard.y() + standard.height() : standard.y();
    return { x, y };
}

QRectF calculateTextBounds(const TextMeasurer& measurer, QPointF origin,
    const TextProperties& properties, bool isFlippedHorizontally, bool isFlippedVertically)
{
    const QSizeF size = measureTextSize(measurer, properties);
    return roundedToHundredths(placeTextBox(
        origin, size, properties.alignment, isFlippedHorizontally, isFlippedVertically));
}

QRectF calculateTextBounds(const TextMeasurer& measurer, const Annotation& annotation)
{
    const QPointF origin = annotation.points.empty() ? QPointF() : annotation.points.front();
    // Nothing to measure: an empty box where the text stands, not at the canvas's origin, where
    // an empty text an undo brought back would stretch the selection around it to that corner.
    if (!annotation.textProperties || annotation.textProperties->text.isEmpty())
        return QRectF(origin, QSizeF(0, 0));
    return calculateTextBounds(measurer, origin, *annotation.textProperties, false, false);
}

TextProperties defaultTextProperties()
{
    return TextProperties {};
}

bool updateTextBoundsPreservingPosition(Annotation& annotation,
    const std::optional<TextProperties>& textProperties, const TextMeasurer& measurer)
{
    if (!traitsOf(annotation.type).holdsText || annotation.points.empty())
        return false;
    const TextProperties properties = textProperties ? *textProperties
        : annotation.textProperties                  ? *annotation.textProperties
                                                     : defaultTextProperties();
    // The anchor and the old centre must be read before the bounds are overwritten below, as they
    // are what holds the text in place.
    const QPointF anchor = annotation.points.front();
    const QPointF center = RectRules::standardized(annotation.bounds).center();
    const bool isTurned = !isZeroOrFullTurn(annotation.rotation);

    double width = 0;
    double height = 0;
    if (properties.text.isEmpty()) {
        // Nothing to lay out: one empty line.
        width = fixedTextWidth(properties).value_or(10);
        height = finiteValue(properties.height)
                     .value_or(baseLineHeight(measurer, createFont(properties)));
    } else {
        // Only the size of this box is used, so the origin passed in does not matter. A fixed
        // width or height then replaces the measured one, without its rounding.
        const QRectF measured = calculateTextBounds(measurer, QPointF(), properties,
            annotation.isFlippedHorizontally, annotation.isFlippedVertically);
        width = fixedTextWidth(properties).value_or(measured.width());
        height = finiteValue(properties.height).value_or(measured.height());
    }

    // A turned text grows evenly about its old centre, while an unturned one is placed from its
    // anchor again.
    const QPointF origin = isTurned
        ? QPointF(center.x() - width / 2, center.y() - height / 2)
        : placeTextBox(anchor, { width, height }, properties.alignment,
            annotation.isFlippedHorizontally, annotation.isFlippedVertically)
              .topLeft();

    // Only properties passed in are stored; the defaults used for measuring an item without any
    // are not written to it.
    if (textProperties)
        annotation.textProperties = *textProperties;
    annotation.bounds = QRectF(origin, QSizeF(width, height));
    // Comes after the bounds are stored because it is given the item, not the new box.
    annotation.obbPoints = calculateOBBPoints(annotation);
    // An unturned box was just placed from its anchor, so only a turned one needs its point
    // brought onto the new box.
    if (isTurned)
        normalizeTextAnchorPoint(annotation);
    return true;
}

QRectF keepTurnedTextInPlace(
    const QRectF& oldBox, double rotation, bool isFlippedVertically, QSizeF newSize)
{
    const QRectF box = RectRules::standardized(oldBox);
    const QPointF center = box.center();
    const double edgeY = isFlippedVertically ? box.y() + box.height() : box.y();
    const QPointF start = roundedToHundredths(rotatedPoint({ box.x(), edgeY }, center, rotation));
    const QPointF end
        = roundedToHundredths(rotatedPoint({ box.x() + box.width(), edgeY }, center, rotation));
    // The midpoint of the two rounded corners is the fixed point, not the rounded midpoint of the
    // edge.
    const QPointF held = (start + end) / 2;
    const double theta = rotation * std::numbers::pi / 180;
    // Half the new height along the box's own direction of growing y (the other way flipped).
    const double direction = isFlippedVertically ? -1 : 1;
    // A 100 × 20 box at (0, 0) turned by 90 degrees holds its top middle at (60, 10). For a height
    // of 40 the centre moves 20 along (-1, 0) to (40, 10), and the top middle stays put.
    const QPointF newCenter
        = held + direction * QPointF(-std::sin(theta), std::cos(theta)) * (newSize.height() / 2);
    return { newCenter.x() - newSize.width() / 2, newCenter.y() - newSize.height() / 2,
        newSize.width(), newSize.height() };
}

bool normalizeTextAnchorPoint(Annotation& annotation)
{
    if (!traitsOf(annotation.type).holdsText || annotation.points.empty())
        return false;
    const TextAlignment alignment
        = annotation.textProperties ? annotation.textProperties->alignment : TextAlignment::leading;
    const QRectF box = RectRules::standardized(annotation.bounds);
    QPointF anchor = textBoxAnchor(
        box, alignment, annotation.isFlippedHorizontally, annotation.isFlippedVertically);
    if (annotation.rotation != 0)
        anchor = roundedToHundredths(rotatedPoint(anchor, box.center(), annotation.rotation));

    QPointF& current = annotation.points.edit().front();
    // Rounding to hundredths shifts a coordinate by at most about 0.005, so this tolerance keeps
    // rounding alone from counting as a move.
    if (std::abs(current.x() - anchor.x()) > 0.01 || std::abs(current.y() - anchor.y()) > 0.01) {
        current = anchor;
        return true;
    }
    return false;
}
