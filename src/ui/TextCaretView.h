#pragma once

#include "models/Annotation.h"
#include "ui/CanvasScene.h"

#include <QPointF>
#include <QPolygonF>

class QPainter;

// The caret, the selection and the text an input method composes, of the text being edited in
// place: placed on the text's lines as they are painted, and turned and mirrored with it.
// Main thread (fonts).
class TextCaretView {
public:
    TextCaretView(const Annotation& text, TextCaret caret);

    // Paints in canvas coordinates (the painter maps canvas to view).
    void paint(QPainter& painter, double zoomScale) const;
    // The caret's line box, turned with the text, in canvas coordinates.
    QPolygonF caretPolygon() const;

    // The text position nearest to a canvas point.
    static int positionAt(const Annotation& text, QPointF canvasPoint);

private:
    const Annotation& text_;
    TextCaret caret_;
};
