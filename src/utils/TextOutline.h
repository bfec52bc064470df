#pragma once

#include "models/Annotation.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>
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
    // For each of glyphs, what it is drawn from: the glyphs of one face and index share a shape
    // (a key, -1 for an underline, which shares nothing) and differ only by where they are, so
    // that what is made of one shape serves its other places moved.
    struct GlyphPlace {
        qint64 shape = -1;
        QPointF offset; // where the shape's origin lies in the frame
    };
    std::vector<GlyphPlace> places;
    // The frame: the text's fixed width (its absolute value) or its bounds' width, and its
    // bounds' height.
    QSizeF frameSize;
    // From the frame to canvas coordinates: mirrored along each flipped axis and turned by the
    // item's rotation, both about the frame's centre, which lands on the centre of the bounds.
    QTransform frameToCanvas;
    // For a long text laid out only where it is seen: the canvas area whose glyphs it holds
    // (those of the lines that meet it, and on a line those that meet it), and a box of the
    // frame that every glyph of the text keeps within. Absent when it holds every glyph.
    struct Part {
        QRectF canvasArea;
        QRectF glyphsWithin;
    };
    std::optional<Part> part;

    // Whether it holds every glyph that lies in the canvas area.
    bool holdsGlyphsIn(const QRectF& canvasArea) const;
};

// Texts longer than this many characters are laid out only where they are seen when an area is
// given: a pasted text can hold thousands of lines, of which a view shows a few dozen.
inline constexpr qsizetype kTextLaidOutWhereSeenFrom = 2000;

// The outline of a text item's text; empty glyphs for an item without text. Items without
// text properties are laid out with the default properties. Given a canvas area, a long text
// (see kTextLaidOutWhereSeenFrom) gets only the glyphs that meet it: its lines elsewhere are not
// even laid out, unless they wrap.
TextOutline textOutline(
    const Annotation& annotation, const std::optional<QRectF>& canvasArea = std::nullopt);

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
