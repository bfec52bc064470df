#pragma once

#include "models/Combo.h"
#include "ui/combos/ComboPagePeers.h"

#include <QWidget>

#include <functional>

class CommandBlock;
class ConfigurableKeybindingView;
class IconField;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One saved combo on the combos page. Its normal view shows the icon, the name, the shortcut
// control and one line per command the registry holds; while the pointer is over the row, a
// pencil opens the edit view and a trash can deletes the combo at once. The edit view edits
// icon, name and commands (the combo's own command is not offered); "Save" (enabled with a name
// and a command) stores them with "star" for an empty icon, "Cancel" puts back the combo's
// values. The edit state belongs to the row and survives updates of its combo. A write that
// fails is told through the reporter. Main thread only.
class ExistingComboRow : public QWidget {
    Q_OBJECT
public:
    using FailureReporter = std::function<void(const QString& message)>;

    ExistingComboRow(Combo combo, ComboPagePeers peers, FailureReporter reportFailure,
        QWidget* parent = nullptr);

    const Combo& combo() const { return combo_; }
    // The stored combo changed: the normal view shows it; the edit fields keep their values.
    void setCombo(const Combo& combo);

    bool isEditing() const { return isEditing_; }
    void setEditing(bool editing);
    bool isHovering() const { return isHovering_; }
    void setHovering(bool hovering);

    void saveChanges();
    void cancelEditing();
    void deleteCombo();

    QToolButton* editButton() const { return editButton_; }
    QToolButton* deleteButton() const { return deleteButton_; }
    // The command lines of the normal view.
    int shownCommandCount() const { return shownCommandCount_; }
    IconField* iconField() const { return iconField_; }
    QLineEdit* nameField() const { return nameField_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    CommandBlock* commandBlock() const { return block_; }
    ConfigurableKeybindingView* shortcutEditor() const { return shortcutEditor_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* makeNormalView();
    QWidget* makeEditingView();
    void showCurrentView();
    void updateSaveEnabled();

    Combo combo_;
    ComboPagePeers peers_;
    FailureReporter reportFailure_;
    bool isHovering_ = false;
    bool isEditing_ = false;
    QVBoxLayout* layout_ = nullptr;
    QWidget* normalView_ = nullptr;
    QWidget* editingView_ = nullptr;
    QToolButton* editButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    ConfigurableKeybindingView* shortcutEditor_ = nullptr;
    int shownCommandCount_ = 0;
    IconField* iconField_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    CommandBlock* block_ = nullptr;
};
