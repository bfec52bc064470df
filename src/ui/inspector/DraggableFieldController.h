#pragma once

#include "commands/DraggableValueCommand.h"
#include "models/Annotation.h"
#include "ui/inspector/RoundingBehavior.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class CommandRegistry;

// What a numeric field edits and how: its command, the context handed to every call, and the
// drag's sensitivity (value units per point), bounds and rounding. Typed text keeps at most
// maxDigits characters (digits and point together).
struct DraggableFieldSettings {
    QString commandId;
    ValueContext context;
    double dragSensitivity = 1;
    double minValue = 0;
    std::optional<double> maxValue;
    int maxDigits = 6;
    // Typed and stepped numbers may be negative (a drag still keeps to minValue); their
    // command brings any number into its range.
    bool takesNegative = false;
    RoundingBehavior roundingBehavior = RoundingBehavior::none();
    // Turns a typed or picked value into the value the command gets, given the session's
    // snapshot (for a field whose shown number is not what its command sets); none: as it is.
    std::function<double(double value, const DraggableValueCommand::OriginalAnnotations&)> valueMap;
    // Where the command changes the view (the zoom) rather than the selected items: called as an
    // edit begins, it gives back what puts the view back as it was, which takes a preview back.
    // A number typed into such a field waits for its end (Return) and previews nothing. None: the
    // field's previews are on the selected items.
    std::function<std::function<void()>()> keepView;
};

// The state and operations behind one numeric field, without a widget: the widget forwards its
// events here and shows localText(). An edit session opens on focus, on the first keystroke, on
// the first drag movement and on a hovered or picked preset; it snapshots the selected items
// (copies, in paint order). While it lasts each change is previewed through the field's
// draggable-value command without an undo step; its end commits once against the snapshot, so
// the command records one undo step. Escape and a preset left put the snapshot back.
//
// A picked preset is committed once, whether or not it differs from what was shown. Typed text
// that is no number (emptied, say) takes the preview back, and ending so commits nothing.
// Typed numbers are neither clamped nor rounded; dragged values are. A command id that is not
// registered, or not of a draggable-value command, is logged on every lookup and changes nothing.
// The store and the registry must outlive the controller. Main thread only.
class DraggableFieldController : public QObject {
    Q_OBJECT
public:
    // How long after losing the focus the owner's text is shown again, in milliseconds.
    static constexpr int textRestoreDelay = 50;

    DraggableFieldController(AnnotationManager& annotationManager,
        const CommandRegistry& commandRegistry, DraggableFieldSettings settings,
        QObject* parent = nullptr);

    const DraggableFieldSettings& settings() const { return settings_; }

    // ---- Events the widget forwards ----

    // The field is first shown with the owner's text.
    void show(const QString& text);
    // The owner's text changed: taken over unless the user is typing or dragging.
    void setText(const QString& text);
    // The text input gained or lost the keyboard focus.
    void setFocused(bool focused);
    // The text input's text changed other than through localTextChanged (a keystroke, a paste,
    // a key that steps the number).
    void textEdited(const QString& text);
    // Return, or the text input's editingFinished.
    void submit() { finalizeSetValue(); }
    // Up or Down while typing: the number moves by `step` as typed text would, written with the
    // decimals it had and kept within the field's bounds (none below for a field that takes
    // negative numbers); the edit stays open. Nothing while the text is not a number.
    void stepBy(double step);
    // Escape.
    void cancelEdit();
    // One drag event: where the pointer pressed and where it is, in the field's x coordinates.
    void dragMoved(double startX, double currentX);
    void dragEnded() { finalizeDrag(); }
    void menuItemHovered(double value);
    void menuItemLeft() { cancelMenuItemHover(); }
    void menuItemChosen(double value);

    // ---- State ----

    const QString& localText() const { return localText_; }
    // The owner's text, as last given or written.
    const QString& text() const { return text_; }
    bool isFocused() const { return isFocused_; }
    bool isEditSession() const { return isEditSession_; }
    // The open session shows a change not committed yet: a drag, a hovered preset, or typed text
    // whose number is not the one the session started from. Escape then has something to take
    // back.
    bool hasUncommittedChange() const;
    bool isDragging() const { return isDragging_; }
    double totalDragOffset() const { return totalDragOffset_; }
    // The snapshot of the open session; none when it holds no item.
    const DraggableValueCommand::OriginalAnnotations& originalAnnotations() const
    {
        return originalAnnotations_;
    }
    const std::optional<double>& editStartValue() const { return editStartValue_; }
    const std::optional<double>& previewMenuValue() const { return previewMenuValue_; }

    // localText read as a whole decimal number; none when it is not a finite one.
    std::optional<double> getCurrentValue() const;
    // The text as typed text keeps it: "mixed" in any case as it is; else a leading minus sign
    // when negative numbers are taken, the digits and the first point, at most maxDigits
    // characters besides the sign (the part before the point is never shortened).
    static QString filterNumericInput(
        const QString& text, int maxDigits, bool takesNegative = false);
    // A whole text as a finite decimal number, or none ("12", "12.", ".5"; not " 1", "1e", "nan").
    static std::optional<double> parseNumber(const QString& text);

    // The field's command, or none (logged).
    std::shared_ptr<DraggableValueCommand> getDraggableCommand() const;

signals:
    // The text to show changed (not for the text the user typed as it stands).
    void localTextChanged(const QString& text);
    // The field writes the owner's text.
    void textWritten(const QString& text);
    // The field takes or gives up the keyboard focus.
    void focusRequested(bool focused);

private:
    void setLocalText(const QString& text);
    void writeText();
    void setFocusFlag(bool focused);
    void startEditSessionIfNeeded();
    void finalizeSetValue();
    void finalizeDrag();
    void cancelMenuItemHover();
    void executeSetValue(double value, bool isPreview);
    double mapped(double value) const;
    void executeOffset(double offset, bool isPreview);
    double calculateDeltaIncrement(double offset);
    size_t snapshotSize() const;
    void revertToSnapshot();
    // Takes back what the edit previewed: the snapshot, or the value it began with.
    void takeBackPreview();
    void resetSessionState();

    QPointer<AnnotationManager> store_;
    const CommandRegistry& registry_;
    DraggableFieldSettings settings_;

    // Held as the commands take it, so that no call copies it.
    DraggableValueCommand::OriginalAnnotations originalAnnotations_;
    QString localText_;
    QString text_;
    QString ownerText_; // as the owner last gave it, without the field's own writes
    double totalDragOffset_ = 0;
    double lastProcessedDelta_ = 0;
    bool isEditSession_ = false;
    std::function<void()> viewRestorer_; // puts the view back as the edit found it
    std::optional<double> editStartValue_;
    std::optional<double> previewMenuValue_;
    std::optional<double> startDragValue_;
    bool isDragging_ = false;
    bool isFocused_ = false;
    bool isFinalizing_ = false;
};
