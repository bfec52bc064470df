#pragma once

#include <QString>

#include <optional>

class QKeyEvent;
class QLineEdit;

// Up and Down step the number of a focused line edit: by 10 with Shift, by 0.1 with Alt (written
// with two decimals), else by 1 (written without decimals). A line edit inside a spin box steps
// its own number, and text that is not a number keeps its arrows. Main thread only.
namespace NumberFieldStep {

// The focused line edit that the key would step; none when the key is not Up or Down, no line
// edit has the focus, or its text is not a number.
QLineEdit* fieldSteppedBy(const QKeyEvent& event);

// The text the key makes of `text`; none when the key is not Up or Down or the text is not a
// number.
std::optional<QString> steppedText(const QString& text, const QKeyEvent& event);

// Steps the focused field as the user's own edit (its textEdited() is emitted), then emits its
// editingFinished(), the field's action. False when there was nothing to step.
bool stepFocusedField(const QKeyEvent& event);

} // namespace NumberFieldStep
