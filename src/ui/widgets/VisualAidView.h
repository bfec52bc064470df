#pragma once

#include "models/AnnotationType.h"
#include "models/VisualAid.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Draws a command's glyph in the frame its caller gives: colours and gradients as discs, the
// value glyphs as shapes, tools and icons as symbols (SymbolImages; an unknown symbol draws
// nothing), texts in 12-point type. The primary colour paints shapes and symbols, the secondary
// colour texts. Colour and gradient discs keep a faint edge in the primary colour, so that one
// of the plate's own colour stays visible in either appearance.
namespace VisualAidView {

// The edge's opacity, as a share of the primary colour's.
constexpr double swatchEdgeOpacity = 0.35;

// The symbol that stands for a drawing tool.
QString toolSystemImage(AnnotationType tool, bool isFilled);

void paint(QPainter& painter, const VisualAid& visualAid, const QRectF& frame,
    const QColor& primary, const QColor& secondary);

// A symbol filling the largest square centred in the frame, in the colour.
void paintSymbol(
    QPainter& painter, const QString& symbolName, const QRectF& frame, const QColor& color);

} // namespace VisualAidView
