// The keys the canvas watches itself, before the command shortcuts see them: the modifier
// states, Space and the middle button as a temporary hand tool, Esc with a modifier as the way
// out of a stuck modifier, and Ctrl with the wheel as zoom.

#include "ui/canvas/ContentView.h"

#include "models/AnnotationKind.h"
#include "platform/KeyCodes.h"
#include "store/AnnotationManager.h"
#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/InteractionState.h"
#include "store/ZoomManager.h"
#include "ui/widgets/CanvasPanels.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The stored codes of the two keys the canvas takes itself.
constexpr quint16 kSpaceKeyCode = 49;
constexpr quint16 kEscapeKeyCode = 53;
// How much one unit of "deltaY" changes the zoom scale.
constexpr double kZoomPerScrollDelta = -0.003;

bool isKey(const QKeyEvent& event, quint16 keyCode, Qt::Key key)
{
    if (const std::optional<quint16> code = KeyCode::fromKeyEvent(event))
        return *code == keyCode;
    return event.key() == key; // synthesised events carry no key code
}

// The modifier a modifier key holds down; none for every other key.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    // A key travels from its window to the focused widget: it is looked at once, at the
    // window; a modal dialog keeps its keys to itself.
    if (!watched->isWindowType() || QApplication::activeModalWidget())
        return false;
    // Keys handled in one go with the text tool's click, as a busy moment delivers them, are
    // typed into the text it places, not run as commands.
    if (type == QEvent::KeyPress)
        placePendingText();
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (const Qt::KeyboardModifier modifier = modifierOfKey(key.key());
        modifier != Qt::NoModifier) {
        // X11 reports the modifiers as they were before the key: the key's own is added here.
        Qt::KeyboardModifiers after = key.modifiers();
        after.setFlag(modifier, type == QEvent::KeyPress);
        handleFlagsChanged(after);
        return false;
    }
    // An open menu keeps the other keys (Space chooses in it).
    if (QApplication::activePopupWidget())
        return false;
    if (type == QEvent::KeyPress)
        return handleKeyDown(key);
    // A held key repeats as releases and presses: only the last release lets it go.
    if (!key.isAutoRepeat())
        handleKeyUp(key);
    return false;
}

void ContentView::setOptionKeyPressed(bool pressed)
{
    isOptionKeyPressed_ = pressed;
    if (pressed) {
        // An Alt-drag on a handle duplicates instead of resizing; a resize under way goes on.
        if (!gesture_.isResizing() && gesture_.currentResizeHandle() != ResizeHandle::none)
            gesture_.setCurrentResizeHandle(ResizeHandle::none);
        updateCursor();
        return;
    }
    if (!traitsOf(store_.currentTool()).selectsItems || gesture_.isResizing())
        return;
    const ResizeHandle handle
        = editing_.getResizeHandleAtPoint(store_.interaction().lastCursorPosition());
    if (handle != gesture_.currentResizeHandle())
        gesture_.setCurrentResizeHandle(handle);
    updateCursor();
}

void ContentView::setModifierStates(Qt::KeyboardModifiers modifiers)
{
    const ModifierFlags held = KeyCode::modifierFlags(modifiers);
    setOptionKeyPressed(held.contains(ModifierFlags::option));
    isShiftKeyPressed_ = held.contains(ModifierFlags::shift);
    isControlKeyPressed_ = held.contains(ModifierFlags::control);
    isCommandKeyPressed_ = held.contains(ModifierFlags::command);
    gesture_.setIsShiftKeyPressed(isShiftKeyPressed_);
    gesture_.setIsCommandKeyPressed(isCommandKeyPressed_);
    gesture_.setIsControlKeyPressed(isControlKeyPressed_);
    requestFrame();
}

void ContentView::handleFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    const bool wasOptionPressed = isOptionKeyPressed_;
    setModifierStates(modifiers);
    if (!traitsOf(store_.currentTool()).selectsItems || wasOptionPressed == isOptionKeyPressed_)
        return;
    if (isMovingByDrag()) {
        // Alt pressed during a move drags copies; released, the items themselves again.
        editing_.handleOptionKeyForDuplication(isOptionKeyPressed_);
    } else if (isOptionKeyPressed_ && !gesture_.isDragging()
        && !store_.selectedAnnotations().isEmpty() && !gesture_.isDuplicating()) {
        store_.interaction().UpdateOriginalAnnotations();
    }
}

bool ContentView::handleKeyDown(const QKeyEvent& event)
{
    if (store_.currentlyEditingTextAnnotation() || panels_.hasFocusedElement())
        return false;
    const bool anyModifier
        = isCommandKeyPressed_ || isShiftKeyPressed_ || isOptionKeyPressed_ || isControlKeyPressed_;
    if (isKey(event, kEscapeKeyCode, Qt::Key_Escape) && anyModifier) {
        resetKeyPresses();
        return true;
    }
    if (!isKey(event, kSpaceKeyCode, Qt::Key_Space)) {
        isSpaceKeyPressed_ = false;
        return false;
    }
    if (!store_.currentAnnotation() && !isSpaceKeyPressed_) {
        isSpaceKeyPressed_ = true;
        startTemporaryHandTool();
        updateCursor();
        return true;
    }
    // Held while drawing, Space moves the shape being drawn (see the drag pipeline).
    isSpaceKeyPressed_ = true;
    return gesture_.isDragging() || traitsOf(store_.currentTool()).pansView;
}

bool ContentView::handleKeyUp(const QKeyEvent& event)
{
    setModifierStates(event.modifiers());
    if (isKey(event, kSpaceKeyCode, Qt::Key_Space)) {
        isSpaceKeyPressed_ = false;
        // During a drag the hand stays until the drag ends; its reset restores the tool.
        if (savedToolBeforeSpacePress_ && !gesture_.isDragging())
            restoreTemporaryHandTool(true);
    }
    return false;
}

void ContentView::resetKeyPresses()
{
    if (isSpaceKeyPressed_ && savedToolBeforeSpacePress_)
        restoreTemporaryHandTool(false);
    setOptionKeyPressed(false);
    isShiftKeyPressed_ = false;
    isControlKeyPressed_ = false;
    isCommandKeyPressed_ = false;
    gesture_.setIsShiftKeyPressed(false);
    gesture_.setIsCommandKeyPressed(false);
    gesture_.setIsControlKeyPressed(false);
    isSpaceKeyPressed_ = false;
    requestFrame();
}

void ContentView::startTemporaryHandTool()
{
    savedToolBeforeSpacePress_ = store_.currentTool();
    // A plain assignment: leaving the tool must not tidy up what belongs to it.
    store_.assignCurrentTool(AnnotationType::hand);
}

void ContentView::restoreTemporaryHandTool(bool updatesCursor)
{
    if (!savedToolBeforeSpacePress_)
        return;
    const AnnotationType saved = *savedToolBeforeSpacePress_;
    savedToolBeforeSpacePress_.reset();
    store_.assignCurrentTool(saved);
    if (updatesCursor)
        updateCursor();
}

void ContentView::handleMiddleMouseDown(const QVariantMap& userInfo)
{
    if (store_.currentAnnotation())
        return;
    isMiddleMousePressed_ = true;
    if (savedToolBeforeSpacePress_)
        return;
    startTemporaryHandTool();
    const QVariant location = userInfo.value(QStringLiteral("location"));
    if (location.typeId() == QMetaType::QPointF) {
        // The drag that follows pans at once, without a drag start of its own.
        const QSizeF offset = zoom_.zoomOffset();
        initialDragOffset_ = QPointF(offset.width(), offset.height());
        dragStartLocation_ = transformedPoint(location.toPointF());
        gesture_.setIsDragging(true);
    }
    updateCursor();
}

void ContentView::handleMiddleMouseUp()
{
    isMiddleMousePressed_ = false;
    if (!isSpaceKeyPressed_ && !gesture_.isDragging() && savedToolBeforeSpacePress_)
        restoreTemporaryHandTool(true);
}

void ContentView::handleCommandScrollWheel(const QVariantMap& userInfo)
{
    const QVariant delta = userInfo.value(QStringLiteral("deltaY"));
    const QVariant location = userInfo.value(QStringLiteral("location"));
    if (delta.typeId() != QMetaType::Double || location.typeId() != QMetaType::QPointF)
        return;
    zoom_.setZoomLevel(zoom_.zoomScale() * (1 + delta.toDouble() * kZoomPerScrollDelta));
}
