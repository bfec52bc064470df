/*
 * Steps the number in the focused line edit with the up and down arrow keys. The key and its
 * modifiers give a signed step, the step turns the field's text into a new text, and that is
 * written back as an edit. Fields that step themselves are still reported as taking the key, but
 * their text is left alone here.
 */
#include "ui/widgets/NumberFieldStep.h"

#include "platform/KeyCodes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

// The digits after the point of a number's text ("2.50": 2).
int decimalsOf(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

bool stepsItself(const QLineEdit& field)
{
    // The line edit inside a spin box has the spin box as its parent; other fields declare
    // themselves by the property.
    return qobject_cast<QAbstractSpinBox*>(field.parentWidget())
        || field.property(NumberFieldStep::selfSteppingProperty).toBool();
}

} // namespace

std::optional<double> NumberFieldStep::stepOf(const QKeyEvent& event)
{
    const std::optional<quint16> keyCode = KeyCode::fromKeyEvent(event);
    if (!keyCode || (*keyCode != upArrow && *keyCode != downArrow))
        return std::nullopt;
    const ModifierFlags held = KeyCode::modifierFlags(event.modifiers());
    // Shift is tested first, so it wins when both modifiers are held.
    const double step = held.contains(ModifierFlags::shift) ? 10.0
        : held.contains(ModifierFlags::option)              ? 0.1
                                                            : 1.0;
    return *keyCode == upArrow ? step : -step;
}

std::optional<QString> NumberFieldStep::steppedText(
    const QString& text, double step, double minimum, double maximum)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    // A fractional step needs at least one decimal to show: "2" becomes "2.1", while "2.50"
    // stepped by 1 keeps both and becomes "3.50".
    const int decimals = std::max(decimalsOf(text.trimmed()), std::abs(step) < 1 ? 1 : 0);
    // Rounded to the decimals written, so that 0.1 steps do not gather binary remainders.
    const double scale = std::pow(10.0, decimals);
    const double stepped = std::round((value + step) * scale) / scale;
    // std::clamp requires a minimum no greater than the maximum.
    const double kept = std::clamp(stepped, minimum, maximum);
    // No "-0" for a step that lands on zero.
    return QString::number(kept == 0 ? 0.0 : kept, 'f', decimals);
}

std::optional<QString> NumberFieldStep::steppedText(const QString& text, const QKeyEvent& event)
{
    const std::optional<double> step = stepOf(event);
    return step ? steppedText(text, *step) : std::nullopt;
}

QLineEdit* NumberFieldStep::fieldSteppedBy(const QKeyEvent& event)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field || !stepOf(event))
        return nullptr;
    // Returned without looking at the text, so the key counts as theirs even when the text is no
    // number.
    if (stepsItself(*field))
        return field;
    return steppedText(field->text(), event) ? field : nullptr;
}

bool NumberFieldStep::stepFocusedField(const QKeyEvent& event)
{
    QLineEdit* field = fieldSteppedBy(event);
    if (!field || stepsItself(*field))
        return false;
    // Holds a value: fieldSteppedBy returned this field only after the same call gave one.
    const std::optional<QString> changed = steppedText(field->text(), event);
    // Written as typing would write it: whoever listens to the user's edits hears it.
    field->selectAll();
    field->insert(*changed);
    // Inserting text does not emit this by itself, so listeners that wait for a finished edit
    // would miss the step.
    emit field->editingFinished();
    return true;
}
