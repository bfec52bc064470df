#pragma once

#include "ui/palette/PaletteRow.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

// Draws the palette's rows, chips and matched texts. Main thread only.
namespace PaletteRowPainter {

constexpr double rowHeight = 32;

// The blue of matched characters, active buttons and row highlights.
QColor accentBlue();
QColor secondaryTextColor(ColorScheme scheme);
// A result row's backdrop: the selected row blue at 0.3 (dark) or grey at 0.2 (light), the
// hovered one at 0.1, others none (transparent).
QColor rowBackground(bool isSelected, bool isHovered, ColorScheme scheme);
// Blue at 0.2: the layer a selected board or command row lays over the list's backdrop.
QColor ownSelectionLayer();

// The interface font at a size in points; the family's when given (one cached font per family).
QFont font(double pointSize, const QString& family = QString());

// A text of one run per user-perceived character, matched ones blue and heavy; flags past the
// text are ignored. Drawn from the left of the frame, vertically centred, clipped at its right;
// returns the width drawn.
double paintHighlightedText(QPainter& painter, const QRectF& frame, const QString& text,
    const std::vector<bool>& matches, const QFont& font, const QColor& color);

// A key chip (12-point secondary text on a rounded grey plate, padded 4 by 2), its right edge at
// right, centred on centreY; returns its width.
double paintChipAtRight(
    QPainter& painter, double right, double centreY, const QString& text, ColorScheme scheme);
double chipWidth(const QString& text);

// The whole row in its frame, backdrop excluded.
void paintRow(QPainter& painter, const QRectF& frame, const PaletteRow& row, ColorScheme scheme);

} // namespace PaletteRowPainter
