#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"

#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

// What a view reads of the open board: its items in paint order, lookups by id, the selection
// and highlight, the text being edited, the board and the tool. The annotation store implements it;
// a file that only reads the board takes this rather than the whole store. Main thread only, like
// the store.
class AnnotationReader {
public:
    virtual ~AnnotationReader() = default;

    virtual const std::vector<Annotation>& annotations() const = 0;
    // Raised by every write to the items: a view that read them at one revision need not read
    // them again while it stays.
    virtual quint64 annotationsRevision() const = 0;
    // The first item with that id, as a copy.
    virtual std::optional<Annotation> getAnnotationById(const QUuid& id) const = 0;
    // The paint-order index of the first item with that id.
    virtual std::optional<qsizetype> indexOfAnnotation(const QUuid& id) const = 0;
    bool containsAnnotation(const QUuid& id) const { return indexOfAnnotation(id).has_value(); }
    // Whether no two items share an id.
    virtual bool hasUniqueIds() const = 0;
    virtual const QSet<QUuid>& selectedAnnotations() const = 0;
    // The items marked from outside the canvas (a hovered layer row).
    virtual const QSet<QUuid>& highlightedAnnotations() const = 0;
    // The text being edited in place, if any.
    virtual const std::optional<QUuid>& currentlyEditingTextAnnotation() const = 0;
    virtual std::optional<QUuid> currentBoardId() const = 0;
    virtual AnnotationType currentTool() const = 0;
};
