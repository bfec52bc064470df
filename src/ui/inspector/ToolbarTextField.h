#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

// A compact one-line field of the inspector (24 points high, a fixed width, 12-point type,
// no frame) showing a value its owner formats. While it has the focus the text is the user's;
// otherwise it follows the owner's value. Return, Escape (which keeps the typed text) and the
// loss of focus submit: an empty text, or one equal to the value, submits nothing, anything else
// goes to onSubmit unchecked. Return and Escape then give up the focus, whose loss submits once
// more. Up and Down step a number within the edit. While it has the focus a press elsewhere in
// the program submits first. Read-only, it shows the value and a click runs onClick. Main thread
// only.
class ToolbarTextField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr double textFieldHeight = 24;

    struct Options {
        QString placeholder;
        std::function<void(const QString&)> onSubmit;
        double width = 60;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool isReadOnly = false;
        std::function<void()> onClick; // read-only mode only
        bool hasPlate = false; // a plate of the secondary colour at 10%, corner radius 4, behind it
    };

    ToolbarTextField(const QString& value, Options options, QWidget* parent = nullptr);

    const QString& value() const { return value_; }
    // The owner's value changed: shown unless the user is typing.
    void setValue(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void submitValue();
    void submitAndLeave();

    QString value_;
    Options options_;
};
