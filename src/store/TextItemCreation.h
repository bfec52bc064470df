#pragma once

#include "models/Annotation.h"

#include <QPointF>
#include <QUuid>

#include <memory>
#include <optional>

class AnnotationManager;
class Debouncer;

// New text items, made through the store's operations: an empty text placed at a point with the
// current text settings, as one undo step. The canvas opens the editor on it; a redo of the
// creation asks for the editor again a moment later. The store owns it (textItemCreation()).
// Main thread only, like the store.
class TextItemCreation {
public:
    explicit TextItemCreation(AnnotationManager& store);
    ~TextItemCreation();

    // Places an empty text item with the current text settings on top of the board, centred
    // on the point's line, as one undo step, and returns it. It is neither selected nor opened
    // in the editor. Undo takes it away by id; redo brings it back selected and asks for the
    // editor again 0.05 s later.
    Annotation createEmptyTextAnnotation(QPointF point);
    static constexpr double textEditorReopenDelay = 0.05;
    // Opens the editor on the text a redo brought back, once the delay has passed by the
    // store's clock. Its own timer calls it; tests driving a ManualClock call it after
    // advancing. Returns whether the due reopening ran.
    bool reopenTextEditorIfDue();

private:
    void registerUndoForTextAnnotationCreation(const Annotation& annotation, qsizetype index);
    void scheduleTextEditorReopen(const QUuid& id);

    AnnotationManager& store_;
    std::unique_ptr<Debouncer> textEditorReopen_; // made on first use
    std::optional<QUuid> textEditorReopenId_;
};
