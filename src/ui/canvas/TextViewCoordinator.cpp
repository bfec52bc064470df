/*
 * Passes typing on to the store and decides which changes open an undo step. Each reported text is
 * remembered in lastText_, so a text that comes back unchanged is dropped, and commit() can tell
 * whether a change was held back. Both ways of ending an edit finish in stopEditingText().
 */
#include "ui/canvas/TextViewCoordinator.h"

#include "platform/Clock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEditing.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTextViewCoordinator, "app.lumivo.AnnotationManager.Coordinator")
}

TextViewCoordinator::TextViewCoordinator(
    InPlaceTextEditing& editing, const Clock& clock, const QUuid& annotationId, QString text)
    : editing_(editing)
    , clock_(clock)
    , annotationId_(annotationId)
    , lastText_(std::move(text))
{
}

void TextViewCoordinator::textDidChange(const QString& text)
{
    if (ignoreUpdates || isIgnoringAfterRedo() || text == lastText_)
        return;
    // The interval runs from the last registered step, not from the last key. With changes at 0,
    // 0.5 and 0.8 s, the first and third register, the second does not.
    const double now = clock_.uptime();
    const bool registersUndo
        = !lastUndoRegistrationTime_ || now - *lastUndoRegistrationTime_ > undoDebounceInterval;
    // Noted before the store runs: it re-measures and the view may write the text back.
    lastText_ = text;
    if (registersUndo)
        lastUndoRegistrationTime_ = now;
    editing_.updateAnnotationText(annotationId_, text, registersUndo, true);
}

void TextViewCoordinator::commit(const QString& text)
{
    // A change dropped by the redo guard never reached lastText_, so it is caught here.
    if (text != lastText_) {
        // Neither the text nor its length reaches the log.
        qCDebug(lcTextViewCoordinator) << "⚠️ Forcing registration of final text state";
        lastText_ = text;
        editing_.updateAnnotationText(annotationId_, text, true, true);
    }
    editing_.stopEditingText(true);
}

void TextViewCoordinator::cancel()
{
    editing_.stopEditingText(true);
}

void TextViewCoordinator::textDidBeginEditing()
{
    if (registeredInitialState_)
        return;
    // Set before the redo check, so only the first focus of this edit can start the guard.
    registeredInitialState_ = true;
    if (editing_.undoManager().isRedoing()) {
        qCDebug(lcAnnotationManager)
            << "⚠️ SAFETY: Detected text edit during redo - taking precautions";
        ignoreUntil_ = clock_.uptime() + redoGuardInterval;
    }
}

bool TextViewCoordinator::isIgnoringAfterRedo() const
{
    return ignoreUntil_ && clock_.uptime() < *ignoreUntil_;
}
