/*
 * Paints one palette row in a single pass from left to right, except that the hints and chips come
 * first, because their left edge limits the room for everything else. paintRow keeps a running x
 * that moves on by the width each painted piece returns, so the prefix, text, warning and path
 * follow each other without a separate measuring pass. paintHighlightedText does the cutting and
 * clipping for all texts on the left, folder names included. The helpers share the sizes below and
 * the fonts made by font(), so a measured width and a painted one agree.
 */
#include "ui/palette/PaletteRowPainter.h"

#include "extensions/StringExtensions.h"
#include "ui/layers/LayerIcon.h"
#include "ui/widgets/VisualAidView.h"
#include "ui/widgets/WholeClusterText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kInset = 16;
constexpr double kGlyphSide = 15;
constexpr double kSpacing = 12;
constexpr double kTextSize = 14;
constexpr double kSmallSize = 12;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor plateColor()
{
    return withAlpha(QColor(142, 142, 147), 0.2);
}

// The right-hand hints and chips, drawn from the right edge leftwards; returns their left edge.
double paintTrailing(
    QPainter& painter, const QRectF& frame, const PaletteRow& row, ColorScheme scheme)
{
    const double centreY = frame.center().y();
    double right = frame.right();
    // Chips are laid from the right edge in reverse, so they read in list order. With right at 500
    // and chips 20 and 30 wide, the second covers 470 to 500, the first 446 to 466, and right ends
    // at 442; the 4 taken below makes it 438, which is 8 left of the chips.
    for (auto chip = row.chips.crbegin(); chip != row.chips.crend(); ++chip)
        right -= PaletteRowPainter::paintChipAtRight(painter, right, centreY, *chip, scheme) + 4;
    if (!row.chips.isEmpty())
        right -= 4; // 8 between the chips and the hints
    const QFont small = PaletteRowPainter::font(kSmallSize);
    const QFontMetricsF metrics(small);
    painter.setFont(small);
    painter.setPen(PaletteRowPainter::secondaryTextColor(scheme));
    // Each hint takes its width and 8 more, so the returned edge already holds a gap to whatever
    // was drawn. With no hints and no chips it is the frame's right edge.
    for (auto hint = row.hints.crbegin(); hint != row.hints.crend(); ++hint) {
        const double width = metrics.horizontalAdvance(*hint);
        painter.drawText(QRectF(right - width, frame.top(), width, frame.height()),
            Qt::AlignVCenter | Qt::AlignLeft, *hint);
        right -= width + 8;
    }
    return right;
}

double paintPath(QPainter& painter, const QRectF& frame, const PaletteRow& row, ColorScheme scheme)
{
    const QFont font = PaletteRowPainter::font(kTextSize);
    const QFontMetricsF metrics(font);
    const QColor primary = AdaptiveBackground::primaryTextColor(scheme);
    double width = 16;
    for (size_t i = 0; i < row.path.size(); ++i)
        width += metrics.horizontalAdvance(row.path[i].text) + (i > 0 ? 16 + 8 : 0);
    // A path too long for the room gets a plate as wide as the room, and its last folders are cut
    // at the plate's edge.
    width = std::min(width, frame.width());
    const QRectF plate(
        frame.left(), frame.center().y() - metrics.height() / 2 - 2, width, metrics.height() + 4);
    QPainterPath shape;
    shape.addRoundedRect(plate, 4, 4);
    painter.fillPath(shape, plateColor());
    painter.save();
    // This clip cuts the slashes. paintHighlightedText replaces it with its own while it draws,
    // then restores it, so each folder must also be given only the room up to plate.right().
    painter.setClipRect(plate);
    double x = plate.left() + 8;
    for (size_t i = 0; i < row.path.size(); ++i) {
        if (i > 0) {
            painter.setFont(font);
            painter.setPen(QColor(142, 142, 147));
            // The slash sits in a box 8 wide with 4 on either side, which makes the step of 16
            // below.
            painter.drawText(QRectF(x + 4, frame.top(), 8, frame.height()),
                Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("/"));
            x += 16;
        }
        const PaletteRow::Folder& folder = row.path[i];
        x += PaletteRowPainter::paintHighlightedText(painter,
            QRectF(x, frame.top(), plate.right() - x, frame.height()), folder.text, folder.matches,
            font, folder.color.value_or(primary));
    }
    painter.restore();
    return width;
}

} // namespace

namespace PaletteRowPainter {

QColor accentBlue()
{
    return QColor(0, 122, 255);
}

QColor secondaryTextColor(ColorScheme scheme)
{
    // An alpha of 153 out of 255 is 0.6; PaletteSearchRow scales it down further for its hint
    // text.
    return scheme == ColorScheme::dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}

QColor rowBackground(bool isSelected, bool isHovered, ColorScheme scheme)
{
    const QColor tint = scheme == ColorScheme::dark ? accentBlue() : QColor(142, 142, 147);
    // Selection is tested before hovering, so a row that is both gets the stronger selected tint.
    if (isSelected)
        return withAlpha(tint, scheme == ColorScheme::dark ? 0.3 : 0.2);
    if (isHovered)
        return withAlpha(tint, 0.1);
    return Qt::transparent;
}

QColor ownSelectionLayer()
{
    return withAlpha(accentBlue(), 0.2);
}

// The cache is a plain static without a lock, which is why this must stay on the main thread.
// Without a family the result is the application's default font.
QFont font(double pointSize, const QString& family)
{
    // Building a font of a named family asks the font database: once per family is enough.
    static QHash<QString, QFont> families;
    QFont result;
    if (!family.isEmpty()) {
        auto found = families.find(family);
        if (found == families.end()) {
            QFont made(family);
            made.setPixelSize(int(kTextSize));
            found = families.insert(family, made);
        }
        result = *found;
    }
    // The size is set on a copy, so the cached font keeps its own. It is a pixel size cut to a
    // whole number: 12.9 would give 12, and anything below 1 would give 0, which Qt does not
    // accept.
    result.setPixelSize(int(pointSize));
    return result;
}

// Lays the text out on one line, colours the matched characters through format ranges and returns
// the width used, which callers add to their x. The painter's pen and clip are as before
// afterwards.
double paintHighlightedText(QPainter& painter, const QRectF& frame, const QString& text,
    const std::vector<bool>& matches, const QFont& font, const QColor& color)
{
    // A long text (a pasted text names its layer with all of it) is laid out as far as it shows.
    const QString shown = WholeClusterText::partReaching(text, font, frame.width());
    QTextLayout layout(shown, font);
    QList<QTextLayout::FormatRange> ranges;
    QTextCharFormat matched;
    matched.setForeground(accentBlue());
    matched.setFontWeight(QFont::Black);
    if (!matches.empty()) {
        // Flags count user-perceived characters while format ranges count UTF-16 units, so start
        // adds up real lengths. If the first character is an emoji of two units and is flagged,
        // its range is 0 with length 2, and the next character starts at 2.
        const QStringList characters = userPerceivedCharacters(shown);
        int start = 0;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const int length = int(characters[i].size());
            // A shorter flag list, or an empty one as for prefixes and warnings, leaves the
            // remaining characters unmatched.
            if (size_t(i) < matches.size() && matches[size_t(i)])
                ranges.append({ start, length, matched });
            start += length;
        }
    }
    layout.setFormats(ranges);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The layout has been begun, so it must be ended on this path too.
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    // A width far beyond any row keeps the text from wrapping, so naturalTextWidth measures all of
    // the shown part.
    line.setLineWidth(1e6);
    layout.endLayout();
    // Too long a text ends with its last character that fits whole.
    const bool fits = line.naturalTextWidth() <= frame.width();
    const double width = fits
        ? line.naturalTextWidth()
        : WholeClusterText::wholeClusters(line, shown, 0, frame.width()).right;
    painter.save();
    // A text that was cut is clipped exactly at its last whole character, so no sliver of the next
    // one shows. One that fits gets 1 more at the right.
    painter.setClipRect(QRectF(frame.left(), frame.top(), width + (fits ? 1 : 0), frame.height()));
    painter.setPen(color);
    layout.draw(&painter, QPointF(frame.left(), frame.center().y() - line.height() / 2));
    painter.restore();
    return width;
}

// Must use the same font and padding as paintChipAtRight, since PaletteSearchRow reserves room
// with this width and then paints with the other.
double chipWidth(const QString& text)
{
    return QFontMetricsF(font(kSmallSize)).horizontalAdvance(text) + 8;
}

double paintChipAtRight(
    QPainter& painter, double right, double centreY, const QString& text, ColorScheme scheme)
{
    const QFont small = font(kSmallSize);
    const QFontMetricsF metrics(small);
    const double width = metrics.horizontalAdvance(text) + 8;
    const double height = metrics.height() + 4;
    const QRectF plate(right - width, centreY - height / 2, width, height);
    QPainterPath shape;
    shape.addRoundedRect(plate, 4, 4);
    painter.fillPath(shape, plateColor());
    painter.setFont(small);
    painter.setPen(secondaryTextColor(scheme));
    painter.drawText(plate, Qt::AlignCenter, text);
    // The gap to the next chip is not included; callers subtract their own, 4 in a result row and
    // 2 in the search row.
    return width;
}

void paintRow(QPainter& painter, const QRectF& frame, const PaletteRow& row, ColorScheme scheme)
{
    painter.save();
    // Multiplies with the opacity already set: a row at 0.7 inside a painter at 0.5 is drawn at
    // 0.35.
    painter.setOpacity(painter.opacity() * row.opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = frame.adjusted(kInset, 0, -kInset, 0);
    const QColor primary = AdaptiveBackground::primaryTextColor(scheme);
    double x = inner.left();
    const QRectF glyphFrame(x, inner.center().y() - kGlyphSide / 2, kGlyphSide, kGlyphSide);
    // A layer icon wins over a glyph. Either one moves x by 27; with neither, no slot is kept and
    // the text starts at the inset.
    if (row.layerIcon) {
        // The 12-point thumbnail, scaled to the glyph slot.
        painter.save();
        painter.translate(glyphFrame.topLeft());
        painter.scale(kGlyphSide / LayerIcon::kSide, kGlyphSide / LayerIcon::kSide);
        paintLayerIcon(painter, *row.layerIcon);
        painter.restore();
        x += kGlyphSide + kSpacing;
    } else if (row.glyph) {
        VisualAidView::paint(painter, *row.glyph, glyphFrame, row.glyphColor.value_or(primary),
            secondaryTextColor(scheme));
        x += kGlyphSide + kSpacing;
    }
    const double trailingLeft = paintTrailing(painter, inner, row, scheme);
    // In a frame 400 wide starting at 0, with a glyph and nothing at the right, the inner area
    // runs from 16 to 384, the text starts at 43 and must end by 376, so it has 333.
    const double textRight = trailingLeft - 8;
    const QFont textFont = font(kTextSize, row.fontFamily);
    if (!row.prefix.isEmpty()) {
        x += paintHighlightedText(painter, QRectF(x, inner.top(), textRight - x, inner.height()),
            row.prefix, {}, textFont, row.textColor.value_or(primary));
    }
    x += paintHighlightedText(painter, QRectF(x, inner.top(), textRight - x, inner.height()),
        row.text, row.matches, textFont, row.textColor.value_or(primary));
    // The warning is left out when the text has used up the room.
    if (!row.warning.isEmpty() && x < textRight) {
        x += 4;
        x += paintHighlightedText(painter, QRectF(x, inner.top(), textRight - x, inner.height()),
            row.warning, {}, font(kSmallSize), QColor(255, 59, 48));
    }
    // The divider takes 9 in all, so this check guarantees that the plate gets a positive width.
    if (!row.path.empty() && x + 9 < textRight) {
        // A vertical divider with 4 points on either side, then the path on its plate.
        painter.setPen(withAlpha(QColor(142, 142, 147), 0.5));
        painter.drawLine(QPointF(x + 4.5, inner.top() + 8), QPointF(x + 4.5, inner.bottom() - 8));
        x += 9;
        paintPath(painter, QRectF(x, inner.top(), textRight - x, inner.height()), row, scheme);
    }
    painter.restore();
}

} // namespace PaletteRowPainter
