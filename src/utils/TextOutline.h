#pragma once

#include "models/Annotation.h"

#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

#include <vector>

// The glyphs of a text item as painted: laid out exactly as QtTextMeasurer measures them (same
// font at the same reference size, same wrapping, scaled the same way), so what is measured is
// what is seen. Lines are one base line height apart plus the line spacing of the text's
// setting, paragraphs apart by that spacing again when it is positive, each line's glyphs
// sitting on the bottom of its line; lines start 1 unit inside the frame's edge that their
// alignment names. Main thread (fonts).

struct TextOutline {
    // The outline of each glyph (and of each line's underline) in the text's frame: (0, 0) is
    // its top-left corner, before mirroring and turning. Non-zero fill; each is filled on its
    // own, which rasterises far faster than one path of a whole line.
    std::vector<QPainterPath> glyphs;
    // The frame: the text's fixed width (its absolute value) or its bounds' width, and its
    // bounds' height.
    QSizeF frameSize;
    // From the frame to canvas coordinates: mirrored along each flipped axis and turned by the
    // item's rotation, both about the frame's centre, which lands on the centre of the bounds.
    QTransform frameToCanvas;
};

// The outline of a text item's text; empty glyphs for an item without text. Items without
// text properties are laid out with the default properties.
TextOutline textOutline(const Annotation& annotation);

// One line of a text as laid out for painting, in the frame of its TextOutline: where the
// caret stands at each of its positions. An empty text has one empty line.
struct TextLineGeometry {
    int start = 0; // index in the text of the line's first character
    double top = 0;
    double height = 0; // the base line height
    std::vector<double> cursorX; // frame x of the positions start … start + its length
    // Where an underline of the line lies: the frame y of its top and its thickness.
    double underlineTop = 0;
    double underlineThickness = 0;
};

// The frame of a text item (its TextOutline's frameSize and frameToCanvas), without glyphs.
TextOutline textFrame(const Annotation& annotation);

// The lines of a text item's text, laid out exactly as textOutline lays them out.
std::vector<TextLineGeometry> textLineGeometry(const Annotation& annotation);
