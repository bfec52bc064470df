#pragma once

#include "models/Annotation.h"
#include "models/TextProperties.h"

#include <QPointF>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AnnotationReader;
class ChangeColorContext;
class ColorEditCommands;

// The text being edited in place and its properties when editing began.
struct TextEditingSession {
    QUuid id;
    TextProperties initialTextProperties;
};

// The plain state of an interaction in progress, shared by the canvas, the panels and the
// store's operations: where the pointer last was, the copies of the items a drag or value edit
// starts from, the text being edited in place, the size of new texts and the colour change in
// progress. Nothing observes it and writing it publishes nothing. The store owns one
// (interaction()); a view that needs nothing else of the store is handed this. Main thread only.
class InteractionState {
public:
    // The board whose selection the drag-start copies are taken from; it must outlive this.
    explicit InteractionState(const AnnotationReader& board)
        : board_(board)
    {
    }
    InteractionState(const InteractionState&) = delete;
    InteractionState& operator=(const InteractionState&) = delete;

    // The size of new texts, set while the text tool is on or nothing is selected.
    double currentFontSize() const { return currentFontSize_; }
    void setCurrentFontSize(double size) { currentFontSize_ = size; }
    // Where the pointer last was on the canvas, in canvas coordinates.
    QPointF lastCursorPosition() const { return lastCursorPosition_; }
    void recordCursorPosition(QPointF point) { lastCursorPosition_ = point; }

    // Copies of the affected items when a drag or value edit began; emptied when it ends.
    const std::vector<Annotation>& originalAnnotations() const { return originalAnnotations_; }
    void clearOriginalAnnotations() { originalAnnotations_.clear(); }
    // Keeps copies of the selected items, in paint order, in originalAnnotations: the state a
    // drag or value edit starts from.
    void UpdateOriginalAnnotations();

    // The text being edited in place, and its properties when editing began.
    const std::optional<TextEditingSession>& textEditingSession() const
    {
        return textEditingSession_;
    }
    void beginTextEditingSession(TextEditingSession session)
    {
        textEditingSession_ = std::move(session);
    }
    // Forgets the edit without committing what was typed.
    void dropTextEditingSession() { textEditingSession_.reset(); }

    // The colour commands among the registered ones; none until the composition root sets them.
    ColorEditCommands* colorEditCommands() const { return colorEditCommands_; }
    void setColorEditCommands(ColorEditCommands* commands) { colorEditCommands_ = commands; }
    // The colour change in progress (of the selector, a stop, the backdrop), if any.
    const std::shared_ptr<ChangeColorContext>& changeColorContext() const
    {
        return changeColorContext_;
    }
    // Makes the context the colour change in progress; the one it replaces is not finalised.
    void startColorChange(std::shared_ptr<ChangeColorContext> context)
    {
        changeColorContext_ = std::move(context);
    }
    // Ends the colour change in progress without finalising it.
    void dropColorChange() { changeColorContext_.reset(); }

private:
    const AnnotationReader& board_;
    QPointF lastCursorPosition_;
    std::shared_ptr<ChangeColorContext> changeColorContext_;
    double currentFontSize_ = 24.0;
    std::vector<Annotation> originalAnnotations_;
    std::optional<TextEditingSession> textEditingSession_;
    ColorEditCommands* colorEditCommands_ = nullptr;
};
