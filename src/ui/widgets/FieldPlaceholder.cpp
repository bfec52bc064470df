#include "ui/widgets/FieldPlaceholder.h"

#include "ui/widgets/AdaptiveBackground.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

// The parent of the outermost widget with a style sheet (a style sheet governs its widget and
// all within it), else the field itself.
QWidget* appearanceSourceOf(QLineEdit& field)
{
    QWidget* source = &field;
    for (QWidget* widget = &field; widget->parentWidget(); widget = widget->parentWidget()) {
        if (!widget->styleSheet().isEmpty())
            source = widget->parentWidget();
    }
    return source;
}

} // namespace

void FieldPlaceholder::follow(QLineEdit& field)
{
    new FieldPlaceholder(field);
}

FieldPlaceholder::FieldPlaceholder(QLineEdit& field)
    : QObject(&field)
    , field_(field)
    , appearanceSource_(appearanceSourceOf(field))
{
    field_.installEventFilter(this);
    if (appearanceSource_ != &field_)
        appearanceSource_->installEventFilter(this);
    apply();
}

bool FieldPlaceholder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void FieldPlaceholder::apply()
{
    const QWidget* source = appearanceSource_ ? appearanceSource_.data() : &field_;
    const QColor wanted = AdaptiveBackground::placeholderTextColor(
        AdaptiveBackground::colorSchemeOf(source->palette()));
    QPalette colors = field_.palette();
    // Setting the field's palette changes it again: only a colour that differs is set.
    if (colors.color(QPalette::PlaceholderText) == wanted)
        return;
    colors.setColor(QPalette::PlaceholderText, wanted);
    field_.setPalette(colors);
}
