/*
 * Places the caret, selection and composed text on the laid-out lines of a text, and finds the
 * text position under a point. The constructor builds the shown text once, and painting and the
 * caret's polygon both measure that text, so positions must count the composed characters too.
 * Line geometry lives in the text's own upright frame; frameToCanvas carries it to the canvas, and
 * its inverse brings a pressed point back.
 */
#include "ui/canvas/TextCaretView.h"

#include "models/StandardColors.h"
#include "utils/GradientHelper.h"
#include "utils/TextMeasurer.h"
#include "utils/TextOutline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSelectionFill = [] {
    QColor color = StandardColors::blue.toQColor();
    color.setAlphaF(0.3f);
    return color;
}();

// The line that shows a position: the last line starting at or before it.
const TextLineGeometry& lineOf(const std::vector<TextLineGeometry>& lines, int position)
{
    // The list must not be empty. A position before the first start falls to the first line; with
    // lines starting at 0 and 6, position 6 belongs to the second, so a caret at a wrap stands at
    // the start of the next line.
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= position)
            found = i;
    }
    return lines[found];
}

double xOf(const TextLineGeometry& line, int position)
{
    // Positions outside the line are held to its ends. cursorX needs at least one entry, or the
    // upper limit would drop below zero.
    const int offset = std::clamp(position - line.start, 0, int(line.cursorX.size()) - 1);
    return line.cursorX[std::size_t(offset)];
}

QRectF caretRect(const std::vector<TextLineGeometry>& lines, int position)
{
    // The rectangle has no width; paint() and caretPolygon() each give it their own.
    const TextLineGeometry& line = lineOf(lines, position);
    return { xOf(line, position), line.top, 0, line.height };
}

// Calls visit(line, left, right) for the part of each line between the text positions from and
// to.
template <typename Visit>
void forEachSpan(const std::vector<TextLineGeometry>& lines, int from, int to, Visit&& visit)
{
    for (const TextLineGeometry& line : lines) {
        // cursorX has an entry for both ends of the line: a start of 6 with 4 entries covers
        // positions 6 to 9.
        const int lineEnd = line.start + int(line.cursorX.size()) - 1;
        if (lineEnd < from || line.start > to)
            continue;
        const double left = xOf(line, std::max(from, line.start));
        const double right = xOf(line, std::min(to, lineEnd));
        // A later position can lie further left, as in right-to-left text, so the two edges are
        // put in order.
        visit(line, std::min(left, right), std::max(left, right));
    }
}

// What the text's glyphs are painted with, in its frame.
QBrush textPaint(const Annotation& text, QSizeF frameSize)
{
    const ColorStyle& style = text.borderStyle;
    return style.isSolid() ? QBrush(style.solidColor().toQColor())
                           : textGradientBrush(style.gradientValue(), frameSize);
}

// The caret's colour: the text's, or the first of its gradient.
QColor caretColor(const ColorStyle& style)
{
    if (style.isSolid())
        return style.solidColor().toQColor();
    const std::vector<Color>& colors = style.gradientValue().colors;
    // A gradient without colours falls back to a default Color, as front() needs at least one
    // element.
    return colors.empty() ? Color().toQColor() : colors.front().toQColor();
}

} // namespace

// shown_ is declared before caret_ in the class and so is built first, while caret is still whole.
// Swapping the two members would compose the text from a moved-from caret.
TextCaretView::TextCaretView(const Annotation& text, TextCaret caret)
    : shown_(composedText(text, caret))
    , caret_(std::move(caret))
{
}

Annotation TextCaretView::composedText(const Annotation& text, const TextCaret& caret)
{
    // A caret past the end of an empty text stands in the space the editor shows in its place.
    if (caret.preedit.isEmpty() && std::max(caret.position, caret.anchor) > 0
        && (!text.textProperties || text.textProperties->text.isEmpty())) {
        Annotation shown = text;
        // A text without properties gets the defaults, so the space has a font to be measured in.
        TextProperties properties = text.textProperties.value_or(defaultTextProperties());
        properties.text = QStringLiteral(" ");
        shown.textProperties = std::move(properties);
        return shown;
    }
    if (caret.preedit.isEmpty())
        return text;
    Annotation shown = text;
    TextProperties properties = text.textProperties.value_or(defaultTextProperties());
    // The position is clamped because QString::insert extends a string when the index lies past
    // its end.
    properties.text.insert(
        std::clamp(caret.position, 0, int(properties.text.size())), caret.preedit);
    shown.textProperties = std::move(properties);
    return shown;
}

int TextCaretView::composedStart() const
{
    // The shown text already holds the composed part, so its length is taken off to get the same
    // limit as at insertion. With "hello", "ab" composed and position 9, the shown length is 7 and
    // the start is min(9, 7 - 2) = 5.
    const int length = shown_.textProperties ? int(shown_.textProperties->text.size()) : 0;
    return std::clamp(caret_.position, 0, std::max(length - int(caret_.preedit.size()), 0));
}

int TextCaretView::shownCaretPosition() const
{
    // This position may lie outside the text; lineOf() and xOf() bring it into range.
    if (caret_.preedit.isEmpty())
        return caret_.position;
    return composedStart() + std::clamp(caret_.preeditCursor, 0, int(caret_.preedit.size()));
}

void TextCaretView::paint(QPainter& painter, double zoomScale) const
{
    const TextOutline frame = textFrame(shown_);
    const std::vector<TextLineGeometry> lines = textLineGeometry(shown_);
    // One view unit in canvas units. The lower limit on the zoom keeps a zero from dividing.
    const double hairline = 1.0 / std::max(zoomScale, 0.01);
    painter.save();
    painter.setTransform(frame.frameToCanvas, true);
    painter.setRenderHint(QPainter::Antialiasing);

    if (caret_.preedit.isEmpty()) {
        // The anchor lies after the position when the selection was made backwards, so the smaller
        // one goes first.
        forEachSpan(lines, std::min(caret_.position, caret_.anchor),
            std::max(caret_.position, caret_.anchor),
            [&](const TextLineGeometry& line, double left, double right) {
                // Without a selection both ends coincide, and a line merely touched at its edge
                // also gives an empty span; neither is filled.
                if (right > left)
                    painter.fillRect(
                        QRectF(left, line.top, right - left, line.height), kSelectionFill);
            });
    } else {
        // An input method's text stays underlined until it is committed.
        const QBrush paint = textPaint(shown_, frame.frameSize);
        const int start = composedStart();
        forEachSpan(lines, start, start + int(caret_.preedit.size()),
            [&](const TextLineGeometry& line, double left, double right) {
                painter.fillRect(QRectF(left, line.underlineTop, right - left,
                                     std::max(line.underlineThickness, hairline)),
                    paint);
            });
    }

    const QRectF caret = caretRect(lines, shownCaretPosition());
    // At zoom 2 the hairline is 0.5 and the caret 0.75 canvas units wide, 1.5 in the view, centred
    // on its x.
    const double width = 1.5 * hairline;
    painter.fillRect(QRectF(caret.x() - width / 2, caret.y(), width, caret.height()),
        caretColor(shown_.borderStyle));
    painter.restore();
}

QPolygonF TextCaretView::caretPolygon() const
{
    const QRectF caret = caretRect(textLineGeometry(shown_), shownCaretPosition());
    // The caret is widened by one unit, so that the mapped polygon has an area.
    return textFrame(shown_).frameToCanvas.map(QPolygonF(caret.adjusted(0, 0, 1, 0)));
}
int TextCaretView::positionAt(const Annotation& text, QPointF canvasPoint)
{
    bool invertible = false;
    const QTransform toFrame = textFrame(text).frameToCanvas.inverted(&invertible);
    // A frame that cannot be inverted offers no way back from the canvas, so the start of the text
    // is returned.
    if (!invertible)
        return 0;
    const QPointF point = toFrame.map(canvasPoint);
    const std::vector<TextLineGeometry> lines = textLineGeometry(text);
    // The line whose band holds the point: below a line's top belongs to it.
    const TextLineGeometry* line = &lines.front();
    // A point above the first line keeps that line, and one below the last line gets the last.
    for (const TextLineGeometry& candidate : lines) {
        if (candidate.top <= point.y())
            line = &candidate;
    }
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < line->cursorX.size(); ++i) {
        // The strict comparison keeps the earlier position on a tie: with entries 0, 10 and 20, x
        // = 5 gives index 0 and x = 6 gives index 1.
        if (std::abs(line->cursorX[i] - point.x()) < std::abs(line->cursorX[nearest] - point.x()))
            nearest = i;
    }
    return line->start + int(nearest);
}
