#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class InPlaceTextEditing;
class Clock;

// Turns what the in-place editor's text does into the store's text updates: which changes
// become undo steps (the first, and then any more than 0.7 s after the last one that became a
// step), the end of editing on Return or Escape, and the guard that keeps the view's own updates
// (and the first edit during a redo) from being taken for typing. One per opened edit. Main
// thread.
class TextViewCoordinator {
public:
    static constexpr double undoDebounceInterval = 0.7;
    // While a first edit begins during a redo, changes are not reported for this long.
    static constexpr double redoGuardInterval = 0.05;

    // The store's text editing and the clock must outlive the coordinator.
    TextViewCoordinator(
        InPlaceTextEditing& editing, const Clock& clock, const QUuid& annotationId, QString text);

    const QUuid& annotationId() const { return annotationId_; }
    const QString& lastText() const { return lastText_; }
    // Set while the view itself writes the text: such changes are not reported.
    bool ignoreUpdates = false;

    // The view's text changed.
    void textDidChange(const QString& text);
    // Return: stores a text not yet reported as its own step, then ends editing selected.
    void commit(const QString& text);
    // Escape: ends editing, the edited text selected.
    void cancel();
    // The editor took the keyboard; the first time during a redo, changes are held back for a
    // moment (isIgnoringAfterRedo() says whether that moment lasts).
    void textDidBeginEditing();
    bool isIgnoringAfterRedo() const;
    // The view wrote this text itself (from the store).
    void noteTextFromStore(const QString& text) { lastText_ = text; }

private:
    InPlaceTextEditing& editing_;
    const Clock& clock_;
    QUuid annotationId_;
    QString lastText_;
    std::optional<double> lastUndoRegistrationTime_;
    std::optional<double> ignoreUntil_;
    bool registeredInitialState_ = false;
};
