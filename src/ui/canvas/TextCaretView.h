#pragma once

#include "models/Annotation.h"
#include "ui/canvas/CanvasScene.h"

#include <QPointF>
#include <QPolygonF>

class QPainter;

// The caret, the selection and the text an input method composes, of the text being edited in
// place: placed on the text's lines as they are painted, and turned and mirrored with it. While
// an input method composes, the text shows with the composed text at the caret (composedText):
// what follows the caret moves aside, the composed text is underlined in the text's own paint and
// the caret stands within it. Main thread (fonts).
class TextCaretView {
public:
    TextCaretView(const Annotation& text, TextCaret caret);

    // The text as it shows: with the caret's composed text inserted at the caret; one space for
    // an empty text whose caret lies past its end (the editor's placeholder space); the text
    // itself otherwise.
    static Annotation composedText(const Annotation& text, const TextCaret& caret);

    // Paints the selection, the composed text's underline and the caret, in canvas coordinates
    // (the painter maps canvas to view); the canvas paints the composed text itself.
    void paint(QPainter& painter, double zoomScale) const;
    // The caret's line box, turned with the text, in canvas coordinates.
    QPolygonF caretPolygon() const;

    // The text position nearest to a canvas point.
    static int positionAt(const Annotation& text, QPointF canvasPoint);

private:
    // The start of the composed text in the shown text, and the caret's position there.
    int composedStart() const;
    int shownCaretPosition() const;

    Annotation shown_;
    TextCaret caret_;
};
