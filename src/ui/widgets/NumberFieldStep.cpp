#include "ui/widgets/NumberFieldStep.h"

#include "platform/KeyCodes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr quint16 downArrow = 125;
constexpr quint16 upArrow = 126;

} // namespace

std::optional<QString> NumberFieldStep::steppedText(const QString& text, const QKeyEvent& event)
{
    const std::optional<quint16> keyCode = KeyCode::fromKeyEvent(event);
    if (!keyCode || (*keyCode != upArrow && *keyCode != downArrow))
        return std::nullopt;
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    const ModifierFlags held = KeyCode::modifierFlags(event.modifiers());
    const double step = held.contains(ModifierFlags::shift) ? 10.0
        : held.contains(ModifierFlags::option)              ? 0.1
                                                            : 1.0;
    const double changed = *keyCode == upArrow ? value + step : value - step;
    return QString::number(changed, 'f', step < 1.0 ? 2 : 0);
}

QLineEdit* NumberFieldStep::fieldSteppedBy(const QKeyEvent& event)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A spin box steps its own number.
    if (!field || qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
        return nullptr;
    return steppedText(field->text(), event) ? field : nullptr;
}

bool NumberFieldStep::stepFocusedField(const QKeyEvent& event)
{
    QLineEdit* field = fieldSteppedBy(event);
    if (!field)
        return false;
    const std::optional<QString> changed = steppedText(field->text(), event);
    // Written as typing would write it: whoever listens to the user's edits hears it.
    field->selectAll();
    field->insert(*changed);
    emit field->editingFinished();
    return true;
}
