/*
 * Draws the selection, caret and composed text of a text being edited, and turns canvas points
 * back into text positions. Lines are measured in the text's own frame: frameToCanvas carries
 * results out to the canvas and its inverse brings points in. Within a line, cursorX is indexed by
 * the position minus the line's start, which links every lookup here.
 */
#include "ui/TextCaretView.h"

#include "models/StandardColors.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"
#include "utils/TextOutline.h"

#include <QFontMetricsF>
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
    // With lines starting at 0 and 6, position 5 is on the first and 6 on the second. A position
    // before every start falls back to the first line, so the list must not be empty.
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= position)
            found = i;
    }
    return lines[found];
}

double xOf(const TextLineGeometry& line, int position)
{
    // A line starting at 6 with four entries covers positions 6 to 9; position 12 is clamped to
    // the last entry. cursorX needs at least one entry.
    const int offset = std::clamp(position - line.start, 0, int(line.cursorX.size()) - 1);
    return line.cursorX[std::size_t(offset)];
}

QRectF caretRect(const std::vector<TextLineGeometry>& lines, int position)
{
    const TextLineGeometry& line = lineOf(lines, position);
    return { xOf(line, position), line.top, 0, line.height };
}

} // namespace

// The annotation is held by reference and must outlive this view.
TextCaretView::TextCaretView(const Annotation& text, TextCaret caret)
    : text_(text)
    , caret_(std::move(caret))
{
}

void TextCaretView::paint(QPainter& painter, double zoomScale) const
{
    const TextOutline frame = textFrame(text_);
    const std::vector<TextLineGeometry> lines = textLineGeometry(text_);
    painter.save();
    // Combining with the existing transform keeps the caller's mapping from canvas to view.
    painter.setTransform(frame.frameToCanvas, true);
    painter.setRenderHint(QPainter::Antialiasing);

    // The caret may lie before the anchor when the selection was made backwards.
    const int from = std::min(caret_.position, caret_.anchor);
    const int to = std::max(caret_.position, caret_.anchor);
    if (from != to) {
        for (const TextLineGeometry& line : lines) {
            const int lineEnd = line.start + int(line.cursorX.size()) - 1;
            if (lineEnd < from || line.start > to)
                continue;
            const double left = xOf(line, std::max(from, line.start));
            const double right = xOf(line, std::min(to, lineEnd));
            // x can decrease as the position grows, as in right-to-left text, so the edges are put
            // in order here.
            painter.fillRect(
                QRectF(std::min(left, right), line.top, std::abs(right - left), line.height),
                kSelectionFill);
        }
    }

    const QRectF caret = caretRect(lines, caret_.position);
    const TextProperties properties = text_.textProperties.value_or(defaultTextProperties());
    const ColorStyle& style = text_.borderStyle;
    // A gradient lends its first colour; one without colours leaves the default-constructed Color.
    Color color;
    if (style.isSolid())
        color = style.solidColor();
    else if (!style.gradientValue().colors.empty())
        color = style.gradientValue().colors.front();
    double caretX = caret.x();
    if (!caret_.preedit.isEmpty()) {
        // The composed text, underlined, drawn at the caret in the text's own font.
        const QFont font = createFont(properties);
        const double scale = QtTextMeasurer::layoutScale(font);
        const QFont layoutFont = QtTextMeasurer::layoutFont(font);
        const QFontMetricsF metrics(layoutFont);
        // The baseline lies one scaled descent above the line's bottom: a bottom of 20, a descent
        // of 8 and a scale of 0.5 give 16.
        const double baseline = caret.y() + caret.height() + metrics.descent() * -scale;
        painter.save();
        painter.translate(caret.x(), baseline);
        painter.scale(scale, scale);
        QFont underlined = layoutFont;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(color.toQColor());
        painter.drawText(QPointF(0, 0), caret_.preedit);
        painter.restore();
        // The advance is measured in the layout font, so it needs the same scale as the drawing to
        // put the caret after the composed text.
        caretX += metrics.horizontalAdvance(caret_.preedit) * scale;
    }
    // Dividing by the zoom keeps the caret equally thick on screen: at zoom 2 it is 0.75 units
    // wide. The floor of 0.01 prevents division by zero.
    const double width = 1.5 / std::max(zoomScale, 0.01);
    painter.fillRect(
        QRectF(caretX - width / 2, caret.y(), width, caret.height()), color.toQColor());
    painter.restore();
}

QPolygonF TextCaretView::caretPolygon() const
{
    const QRectF caret = caretRect(textLineGeometry(text_), caret_.position);
    // The caret box has no width, so it is widened by one unit to give the polygon an area.
    return textFrame(text_).frameToCanvas.map(QPolygonF(caret.adjusted(0, 0, 1, 0)));
}

int TextCaretView::positionAt(const Annotation& text, QPointF canvasPoint)
{
    bool invertible = false;
    const QTransform toFrame = textFrame(text).frameToCanvas.inverted(&invertible);
    if (!invertible)
        return 0;
    const QPointF point = toFrame.map(canvasPoint);
    const std::vector<TextLineGeometry> lines = textLineGeometry(text);
    // The line whose band holds the point: below a line's top belongs to it.
    const TextLineGeometry* line = &lines.front();
    // A point above all lines keeps the first one; with lines ordered from top to bottom, a point
    // below them gets the last.
    for (const TextLineGeometry& candidate : lines) {
        if (candidate.top <= point.y())
            line = &candidate;
    }
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < line->cursorX.size(); ++i) {
        // The strict comparison keeps the earlier position on a tie: with x values 0, 10 and 20, a
        // point at 5 gives index 0 and one at 16 gives index 2.
        if (std::abs(line->cursorX[i] - point.x()) < std::abs(line->cursorX[nearest] - point.x()))
            nearest = i;
    }
    return line->start + int(nearest);
}
