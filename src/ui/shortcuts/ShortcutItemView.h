#pragma once

#include <QWidget>

#include <memory>

class AnnotationManager;
class BaseCommand;
class CommandRegistry;
class ConfigurableKeybindingView;
class KeybindingsManager;
class QLabel;

// One command's row of the keyboard-shortcuts page: its glyph (20 × 20) and name, orange while
// its shortcut is shared, then its shortcut editor. A click on the name runs the command through
// the store, which records it among the recent commands (nothing without a store, or when the id
// is no longer registered). While hovered the row is tinted and the editor shows its buttons.
// Main thread only.
class ShortcutItemView : public QWidget {
    Q_OBJECT
public:
    ShortcutItemView(std::shared_ptr<BaseCommand> command, KeybindingsManager& keybindingsManager,
        AnnotationManager* annotationManager, CommandRegistry& commandRegistry,
        QWidget* parent = nullptr);

    const BaseCommand& command() const { return *command_; }
    ConfigurableKeybindingView* editor() const { return editor_; }
    QWidget* nameLabel() const { return label_; }
    // What the row is labelled: the command's name unless another title was given.
    QString title() const;
    void setTitle(const QString& title);
    bool isHovering() const { return isHovering_; }
    // The name's colour now: orange while in conflict.
    QColor nameColor() const;
    // The editor shows the command's binding as the manager now has it.
    void rereadKeybinding();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void runCommand();
    void setHovering(bool hovering);

    std::shared_ptr<BaseCommand> command_;
    KeybindingsManager& keybindingsManager_;
    AnnotationManager* annotationManager_;
    CommandRegistry& commandRegistry_;
    QWidget* label_ = nullptr;
    ConfigurableKeybindingView* editor_ = nullptr;
    bool isHovering_ = false;
};
