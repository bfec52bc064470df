#pragma once

#include <QString>

#include <limits>
#include <optional>

class QKeyEvent;
class QLineEdit;

// Up and Down step the number of a focused line edit: by 10 with Shift, by 0.1 with Alt, else
// by 1. The stepped number keeps the decimals its text had (at least the one a step of 0.1
// needs). A line edit inside a spin box, or one that says it steps itself (selfSteppingProperty),
// steps its own number, and text that is not a number keeps its arrows. Main thread only.
namespace NumberFieldStep {

// The property, true on a line edit whose owner steps its number itself.
inline constexpr char selfSteppingProperty[] = "stepsItsOwnNumber";

// How far the key steps, with its sign; none when the key is not Up or Down.
std::optional<double> stepOf(const QKeyEvent& event);

// The text moved by `step` and kept within the bounds, written with the decimals it had (at
// least those the step needs); none when the text is not a number.
std::optional<QString> steppedText(const QString& text, double step,
    double minimum = std::numeric_limits<double>::lowest(),
    double maximum = std::numeric_limits<double>::max());
// The text the key makes of `text`; none when the key is not Up or Down or the text is not a
// number.
std::optional<QString> steppedText(const QString& text, const QKeyEvent& event);

// The focused line edit whose number the key steps, here or by itself; none when the key is not
// Up or Down, no line edit has the focus, or (for one stepped here) its text is not a number.
QLineEdit* fieldSteppedBy(const QKeyEvent& event);

// Steps the focused field as the user's own edit (its textEdited() is emitted), then emits its
// editingFinished(), the field's action. False when there was nothing to step here.
bool stepFocusedField(const QKeyEvent& event);

} // namespace NumberFieldStep
