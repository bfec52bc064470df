#pragma once

#include "ui/combos/ComboPagePeers.h"

#include <QWidget>

class CommandBlock;
class IconField;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPushButton;

// The form that creates a combo: icon (starting as "star"), name, "Create" (enabled once both a
// name and a command are there) and the commands. A new combo's id is its name lower-cased with
// spaces as "_", then "_" and a new UUID; an empty icon is stored as "star". "Saved!" shows
// once the file has been written and fades 2 s later; a write that fails is told through
// writeFailed() instead. The form keeps its contents after a save. Main thread only.
class NewComboRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int savedMessageMilliseconds = 2000;

    explicit NewComboRow(ComboPagePeers peers, QWidget* parent = nullptr);

    IconField* iconField() const { return iconField_; }
    QLineEdit* nameField() const { return nameField_; }
    QPushButton* createButton() const { return createButton_; }
    QLabel* savedMessage() const { return savedMessage_; }
    CommandBlock* commandBlock() const { return block_; }

    void saveCombo();

signals:
    void writeFailed(const QString& message);
    void writeSucceeded();

private:
    void updateCreateEnabled();
    void showSavedMessage();

    ComboPagePeers peers_;
    IconField* iconField_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* createButton_ = nullptr;
    QLabel* savedMessage_ = nullptr;
    QGraphicsOpacityEffect* savedOpacity_ = nullptr;
    CommandBlock* block_ = nullptr;
};
