/*
 * Runs a one-line edit around the focus: value_ keeps the owner's text, the widget keeps what the
 * user types, and the two are compared when an edit ends. Return and Escape go through
 * submitAndLeave, and other losses of focus reach submitValue through focusOutEvent. Gaining the
 * focus opens an entry in OpenFieldEdit, which losing it closes. Read-only mode takes no part in
 * this and turns a left press into onClick.
 */
#include "ui/inspector/ToolbarTextField.h"

#include "ui/widgets/OpenFieldEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ToolbarTextField::ToolbarTextField(const QString& value, Options options, QWidget* parent)
    : QLineEdit(value, parent)
    , value_(value)
    , options_(std::move(options))
{
    setFrame(false);
    // Never given the focus by the window's activation or Tab: keys stay the canvas's.
    setFocusPolicy(Qt::ClickFocus);
    // A plain field: no frame, no background.
    QPalette plain = palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    setPalette(plain);
    setPlaceholderText(options_.placeholder);
    setAlignment(options_.alignment | Qt::AlignVCenter);
    setFixedSize(int(std::lround(options_.width)), int(textFieldHeight));
    QFont small = font();
    small.setPointSizeF(12);
    setFont(small);
    if (options_.isReadOnly) {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        return;
    }
    // Return ends the edit; a number Up or Down steps stays in it until then.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (hasFocus())
            submitAndLeave();
    });
}

void ToolbarTextField::setValue(const QString& value)
{
    // Updated even while the user types, because submitValue compares with the newest value: with
    // "12" typed, an owner that sets "12" meanwhile gets no submit.
    value_ = value;
    if (!hasFocus() || options_.isReadOnly)
        setText(value);
}

void ToolbarTextField::submitValue()
{
    const QString typed = text();
    if (typed.isEmpty() || typed == value_ || !options_.onSubmit)
        return;
    options_.onSubmit(typed);
}

void ToolbarTextField::submitAndLeave()
{
    // clearFocus leads to focusOutEvent and a second submitValue, which sends nothing if onSubmit
    // has already made the owner set the typed text as the value.
    submitValue();
    clearFocus();
}

void ToolbarTextField::keyPressEvent(QKeyEvent* event)
{
    if (!options_.isReadOnly && event->key() == Qt::Key_Escape) {
        submitAndLeave();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ToolbarTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (options_.isReadOnly)
        return;
    // Whatever the user does elsewhere submits the typed text first.
    OpenFieldEdit::begin(*this, *this, [this] {
        // Read before clearFocus: with the focus, clearing it submits through focusOutEvent;
        // without it no such event comes, so the text is submitted directly.
        const bool hadFocus = hasFocus();
        clearFocus();
        if (!hadFocus)
            submitValue();
    });
}

void ToolbarTextField::focusOutEvent(QFocusEvent* event)
{
    OpenFieldEdit::end(*this);
    QLineEdit::focusOutEvent(event);
    if (!options_.isReadOnly)
        submitValue();
}

void ToolbarTextField::mousePressEvent(QMouseEvent* event)
{
    if (!options_.isReadOnly)
        return QLineEdit::mousePressEvent(event);
    event->accept();
    if (event->button() == Qt::LeftButton && options_.onClick)
        options_.onClick();
}

void ToolbarTextField::paintEvent(QPaintEvent* event)
{
    // Painted before the base class draws, so the text lies on top; the transparent base colour
    // lets the plate show through.
    if (options_.hasPlate) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor plate = palette().color(QPalette::PlaceholderText);
        plate.setAlphaF(0.1f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(shape, plate);
    }
    QLineEdit::paintEvent(event);
}
