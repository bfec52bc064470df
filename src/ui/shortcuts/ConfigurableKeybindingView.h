#pragma once

#include "models/Keybinding.h"

#include <QWidget>

#include <memory>

class BaseCommand;
class CommandRegistry;
class KeyCapsView;
class KeybindingsManager;
class QLabel;
class QPushButton;
class QToolButton;
class ShortcutRecorder;

// The shortcut editor at the trailing end of a command's row: while the row is hovered, the
// record, remove and reset buttons that apply; then the recording (held modifiers, the pressed
// key or "Recording..."), "Assign Shortcut" for no shortcut, or the key caps with a red mark and
// the names of the other commands when the shortcut is shared. The recording ends, uncommitted,
// when the editor is hidden or destroyed. Main thread only.
class ConfigurableKeybindingView : public QWidget {
    Q_OBJECT
public:
    ConfigurableKeybindingView(std::shared_ptr<BaseCommand> command,
        KeybindingsManager& keybindingsManager, CommandRegistry& commandRegistry,
        const Keybinding& currentKeybinding, QWidget* parent = nullptr);
    ~ConfigurableKeybindingView() override;

    ShortcutRecorder& recorder() const { return *recorder_; }
    // The hosting row is hovered: the buttons show.
    void setHovering(bool hovering);
    bool isHovering() const { return isHovering_; }

    // The caps drawn now: the binding's, or the recording's.
    QStringList shownCaps() const;
    QToolButton* recordButton() const { return recordButton_; }
    QToolButton* removeButton() const { return removeButton_; }
    QToolButton* resetButton() const { return resetButton_; }
    QPushButton* assignButton() const { return assignButton_; }
    QPushButton* recordingButton() const { return recordingButton_; }
    QLabel* conflictMark() const { return conflictMark_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    std::unique_ptr<ShortcutRecorder> recorder_;
    bool isHovering_ = false;
    QToolButton* recordButton_ = nullptr;
    QToolButton* removeButton_ = nullptr;
    QToolButton* resetButton_ = nullptr;
    KeyCapsView* caps_ = nullptr;
    QLabel* conflictMark_ = nullptr;
    QPushButton* recordingButton_ = nullptr;
    QPushButton* assignButton_ = nullptr;
};
