#include "ui/shortcuts/ShortcutRecorder.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "models/ShortcutText.h"
#include "platform/KeyCodes.h"
#include "services/KeybindingsManager.h"
#include "ui/shortcuts/KeyRecordingGuard.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QWidget>


ShortcutRecorder* ShortcutRecorder::activeRecorder_ = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcShortcutRecorder, "app.lumivo.ShortcutRecorder")

// The keys that only change the held modifiers, with the modifier each holds (none for the keys
// that hold no shortcut modifier): a press or release of one stands for a change of modifiers.
std::optional<Qt::KeyboardModifier> modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return Qt::NoModifier;
    default:
        return std::nullopt;
    }
}

} // namespace

ShortcutRecorder::ShortcutRecorder(std::shared_ptr<BaseCommand> command,
    KeybindingsManager& keybindingsManager, CommandRegistry& commandRegistry,
    Keybinding currentKeybinding, QWidget* grabber)
    : command_(std::move(command))
    , keybindingsManager_(keybindingsManager)
    , commandRegistry_(commandRegistry)
    , currentKeybinding_(std::move(currentKeybinding))
    , grabber_(grabber)
{
}

ShortcutRecorder::~ShortcutRecorder()
{
    if (isRecording_)
        endRecording(true);
}

Keybinding ShortcutRecorder::initialKeybinding(
    const KeybindingsManager& keybindingsManager, const BaseCommand& command)
{
    const auto found = keybindingsManager.keybindings().constFind(command.id());
    return found != keybindingsManager.keybindings().cend() ? *found : command.keybinding();
}

void ShortcutRecorder::setCurrentKeybinding(const Keybinding& keybinding)
{
    if (keybinding == currentKeybinding_)
        return;
    currentKeybinding_ = keybinding;
    emit changed();
}

QStringList ShortcutRecorder::recordingComponents() const
{
    return shortcutKeyCaps(intermediateModifiers_,
        intermediateKeycode_ ? KeyCode::keyCodeToString(*intermediateKeycode_) : QString());
}

bool ShortcutRecorder::canReset() const
{
    return currentKeybinding_ != command_->keybinding();
}

bool ShortcutRecorder::isConflicting() const
{
    return keybindingsManager_.conflictingKeybindings().contains(command_->id());
}

QString ShortcutRecorder::conflictingCommandNames() const
{
    QStringList names;
    for (const CommandRegistry::CommandPointer& other :
        commandRegistry_.getConflicts(currentKeybinding_, command_->id()))
        names.append(other->name());
    return names.join(QStringLiteral(", "));
}

void ShortcutRecorder::startRecording()
{
    if (activeRecorder_ && activeRecorder_ != this)
        activeRecorder_->endRecording(false);
    activeRecorder_ = this;
    isRecording_ = true;
    qCInfo(lcShortcutRecorder).noquote()
        << "Recording a shortcut for" << loggedCommandId(command_->id());
    keybindingsManager_.setIsRecordingHotKey(true);
    intermediateModifiers_ = ModifierFlags();
    intermediateKeycode_.reset();
    guard_.reset();
    guard_ = std::make_unique<KeyRecordingGuard>(
        [this](const QKeyEvent& event) { handleKeyEvent(event); }, grabber_);
    emit changed();
}

void ShortcutRecorder::stopRecording()
{
    if (isRecording_)
        endRecording(true);
}

void ShortcutRecorder::endRecording(bool restoreHotKeys)
{
    guard_.reset();
    if (activeRecorder_ == this) {
        activeRecorder_ = nullptr;
        if (restoreHotKeys)
            keybindingsManager_.setIsRecordingHotKey(false);
    }
    intermediateModifiers_ = ModifierFlags();
    intermediateKeycode_.reset();
    isRecording_ = false;
    emit changed();
}

void ShortcutRecorder::handleKeyEvent(const QKeyEvent& event)
{
    if (!isRecording_)
        return;
    if (const std::optional<Qt::KeyboardModifier> modifier = modifierOfKey(event.key())) {
        handleModifierKey(event, *modifier);
        return;
    }
    if (event.type() == QEvent::KeyRelease) {
        // A held key repeats as release and press pairs: only the real release counts.
        if (!event.isAutoRepeat())
            handleKeyRelease();
        return;
    }
    if (event.type() != QEvent::KeyPress)
        return;
    // Super without Alt presses no shortcut of this program: such a key is not taken.
    if (!KeyCode::isShortcutPress(event.modifiers()))
        return;
    const std::optional<quint16> keyCode = KeyCode::fromKeyEvent(event);
    if (!keyCode)
        return;
    intermediateKeycode_ = keyCode;
    intermediateModifiers_ = KeyCode::modifierFlags(event.modifiers()).namedOnly();
    emit changed();
}

void ShortcutRecorder::handleModifierKey(const QKeyEvent& event, Qt::KeyboardModifier modifier)
{
    // X11 reports the modifiers as they were before the key: its own is added on a press and
    // dropped on a release.
    Qt::KeyboardModifiers held = event.modifiers();
    if (event.type() == QEvent::KeyPress)
        held |= modifier;
    else if (event.type() == QEvent::KeyRelease)
        held &= ~Qt::KeyboardModifiers(modifier);
    const ModifierFlags flags = KeyCode::modifierFlags(held).namedOnly();
    if (flags == intermediateModifiers_)
        return;
    intermediateModifiers_ = flags;
    emit changed();
}

void ShortcutRecorder::handleKeyRelease()
{
    if (!intermediateKeycode_)
        return;
    // The show-or-hide hot key needs a modifier: a key alone is dropped and recording goes on.
    if (command_->id() == KeybindingsManager::globalHotKeyCommandId
        && intermediateModifiers_.isEmpty()) {
        intermediateKeycode_.reset();
        emit changed();
        return;
    }
    commit(*intermediateKeycode_);
}

void ShortcutRecorder::commit(quint16 keyCode)
{
    const Keybinding binding = Keybinding::fromKeyCode(keyCode, intermediateModifiers_);
    const QString id = command_->id();
    // The keys pressed are the user's own: the log says only that some were recorded.
    qCInfo(lcShortcutRecorder).noquote() << "Recorded a shortcut for" << loggedCommandId(id);
    keybindingsManager_.updateKeybinding(id, binding);
    currentKeybinding_ = binding;
    commandRegistry_.updateCommandKeybinding(id, binding);
    stopRecording();
}

void ShortcutRecorder::removeKeybinding()
{
    const QString id = command_->id();
    keybindingsManager_.updateKeybinding(id, Keybinding());
    currentKeybinding_ = Keybinding();
    commandRegistry_.updateCommandKeybinding(id, Keybinding());
    if (isRecording_)
        stopRecording();
    else
        emit changed();
}

void ShortcutRecorder::resetKeybinding()
{
    const QString id = command_->id();
    const Keybinding own = command_->keybinding();
    currentKeybinding_ = own;
    // The empty override first: the registry's update then drops it when the own binding is the
    // default row.
    keybindingsManager_.updateKeybinding(id, Keybinding());
    commandRegistry_.updateCommandKeybinding(id, own);
    if (isRecording_)
        stopRecording();
    else
        emit changed();
}
