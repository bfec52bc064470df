#pragma once

#include "commands/DelayedSteps.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Clock;

// The name of an explorer row: a one-line 12-point label of the name without its colour suffix
// (a name longer than the row scrolls sideways by the wheel, never showing part of a character)
// or, while renaming, a borderless field seeded with the full name, focused 0.05 s later with
// its text selected. The field checks each change with validate (showsErrorChanged tells the
// row), commits on Return and cancels on Escape by ExplorerTextRules; only the owner ends rename
// mode, by calling setRenaming(false). Losing the focus ends nothing. Main thread only.
class ExplorerText final : public QWidget {
    Q_OBJECT
public:
    static constexpr double fontSize = 12;
    static constexpr double minFieldWidth = 40;
    static constexpr double focusDelay = 0.05; // seconds

    struct Callbacks {
        std::function<bool(const QString&)> onRename; // true when the name was accepted
        std::function<void()> onExitRename;
        std::function<bool(const QString&)> validate;
        std::function<void(bool)> showsErrorChanged;
    };

    ExplorerText(const Clock& clock, QString text, bool isRenaming, Callbacks callbacks,
        QWidget* parent = nullptr);
    ~ExplorerText() override;

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool isRenaming() const { return isRenaming_; }
    void setRenaming(bool renaming);
    bool showsError() const { return showsError_; }
    // The field while renaming, else null.
    QLineEdit* field() const { return field_; }
    // The 0.05 s focus step; tests run it after moving their clock.
    DelayedSteps& delayedSteps() { return steps_; }

    // The font of the label and the field.
    static QFont textFont(const QFont& base);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openField();
    void closeField();
    void setShowsError(bool showsError);
    void submit();
    void exitCommand();

    QString text_;
    bool isRenaming_ = false;
    Callbacks callbacks_;
    bool showsError_ = false;
    QPointer<QLineEdit> field_;
    double scroll_ = 0; // how far the label is scrolled sideways
    DelayedSteps steps_;
};
