#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;

// The AI assistant's key on the settings page: a password field with Save and Clear, and a line
// telling whether a key is kept (in the keyring, or for this run only when no keyring answers)
// or why it could not be. The key itself is never shown back: the field empties once saved.
class ApiKeyRow : public QWidget {
    Q_OBJECT
public:
    explicit ApiKeyRow(SecretStore& secrets, QWidget* parent = nullptr);

    QLineEdit* keyField() const { return field_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* stateLabel() const { return state_; }

private:
    void save();
    void clear();
    void showState(const QString& text, bool isError = false);

    SecretStore& secrets_;
    QLineEdit* field_;
    QPushButton* save_;
    QPushButton* clear_;
    QLabel* state_;
};
