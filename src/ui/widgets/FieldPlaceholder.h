#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLineEdit;

// Keeps a field's placeholder in the appearance's own colour
// (AdaptiveBackground::placeholderTextColor) instead of the platform theme's, which some themes
// leave dark on the dark plate. The appearance is that of the field's palette or, where a style
// sheet governs it, of its nearest parent's that no style sheet governs (a style sheet's
// background clears the window colour, and its palette stops following the desktop's). Set at
// once, and again whenever either palette changes, as they do when the appearance changes. Main
// thread only.
class FieldPlaceholder : public QObject {
public:
    static void follow(QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FieldPlaceholder(QLineEdit& field);
    void apply();

    QLineEdit& field_;
    // The widget whose palette tells the appearance: the field or one of its parents when the
    // field was given to follow().
    QPointer<QWidget> appearanceSource_;
};
