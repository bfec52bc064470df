#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/Color.h"
#include "models/ColorStyle.h"

#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <vector>

class BoardChanges;

// What a view reads of the open board: its items in paint order, lookups by id, the selection
// and highlight, the text being edited, the board, the tool, the style of new items and the
// board's switches, and the signals that announce their changes. The annotation store
// implements it; a file that only reads the board and redraws takes this rather than the whole
// store. Main thread only, like the store.
class AnnotationReader {
public:
    virtual ~AnnotationReader() = default;

    // Emits a signal on every change of what is read here, so that a view can follow it.
    virtual const BoardChanges& changes() const = 0;

    virtual const std::vector<Annotation>& annotations() const = 0;
    // Raised by every write to the items: a view that read them at one revision need not read
    // them again while it stays.
    virtual quint64 annotationsRevision() const = 0;
    // Raised by those writes and by every publication of the state read here and beside it.
    virtual quint64 revision() const = 0;
    // The first item with that id, as a copy.
    virtual std::optional<Annotation> getAnnotationById(const QUuid& id) const = 0;
    // The paint-order index of the first item with that id.
    virtual std::optional<qsizetype> indexOfAnnotation(const QUuid& id) const = 0;
    bool containsAnnotation(const QUuid& id) const { return indexOfAnnotation(id).has_value(); }
    // Whether no two items share an id.
    virtual bool hasUniqueIds() const = 0;
    virtual const QSet<QUuid>& selectedAnnotations() const = 0;
    // The box around the selected items.
    virtual QRectF selectedAnnotationsBounds() const = 0;
    // The items marked from outside the canvas (a hovered layer row).
    virtual const QSet<QUuid>& highlightedAnnotations() const = 0;
    // Those items, in paint order.
    virtual std::vector<Annotation> getHighlightedAnnotations() const = 0;
    // The text being edited in place, if any.
    virtual const std::optional<QUuid>& currentlyEditingTextAnnotation() const = 0;
    virtual std::optional<QUuid> currentBoardId() const = 0;
    virtual AnnotationType currentTool() const = 0;

    // The style and stroke new items take, and the colours used last.
    virtual const ColorStyle& currentStyle() const = 0;
    virtual double currentStrokeThickness() const = 0;
    virtual const std::vector<ColorStyle>& recentColors() const = 0;

    // The board's switches: its backdrop, the black or white board colour, the guides shown.
    virtual bool isBackgroundEnabled() const = 0;
    virtual const std::optional<Color>& blackboardColor() const = 0;
    virtual bool areSnapGuidesEnabled() const = 0;
    virtual bool areDimensionLabelsEnabled() const = 0;
    virtual bool isPresentationModeEnabled() const = 0;

    // The canvas zoom the board is shown at: 1 and (0, 0) while no zoom manager is attached.
    // The zoom manager announces its changes.
    virtual double zoomScale() const = 0;
    virtual QSizeF zoomOffset() const = 0;
};
