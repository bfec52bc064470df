/*
 * Shows the fields of one colour format at a time and keeps them in step with the model. Typed
 * text goes from a line edit to the model, and the model's changed signal brings texts and focus
 * back through modelChanged(), which refreshes the fields in place or, after a format change, has
 * buildFields() replace them. Refresh, focus tracking and field() share fields_, the map from each
 * shown text to its line edit. builtFormat_ tells which format those fields stand for and is set
 * just before each build.
 */
#include "ui/colorselector/ColorTextRow.h"

#include "ui/widgets/ToolbarButton.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int kFieldSpacing = 4;

// Plates on the secondary colour at 0.1, rounded: the fields, the opacity group, the menu.
const QString kPlateStyle
    = QStringLiteral("background: rgba(128, 128, 128, 0.1); border: none; border-radius: 4px;");

// The font comes in by value, so the widget keeps its own family and weight and only the size
// changes.
QFont twelvePoint(QFont font)
{
    font.setPointSizeF(12);
    return font;
}

} // namespace

ColorTextRow::ColorTextRow(ColorSelectorModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    auto* menuPlate = new QWidget(this);
    menuPlate->setObjectName(QStringLiteral("formatPlate"));
    menuPlate->setFixedSize(64, rowHeight);
    // Named, so that the plate's faint grey stays on the plate: the format menu below it is a
    // child too and would take it on as a near-black popup under the appearance's text colour.
    menuPlate->setStyleSheet(
        QStringLiteral("#formatPlate { ") + kPlateStyle + QStringLiteral(" }"));
    // Placed by hand, not by a layout: 60 of the plate's 64 pixels, which leaves a 4 pixel strip
    // of the plate visible on the right.
    formatButton_ = new QToolButton(menuPlate);
    formatButton_->setGeometry(0, 0, 60, rowHeight);
    formatButton_->setPopupMode(QToolButton::InstantPopup);
    formatButton_->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: rgb(85, 85, 85); border-radius: 6px; }"
        "QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(formatButton_);
    // The action captures its format by value, because the loop variable is gone by the time the
    // menu is used. A pick only tells the model; the fields follow when changed arrives.
    for (const ColorFormat format :
        { ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsb, ColorFormat::css }) {
        menu->addAction(
            colorFormatLabel(format), [this, format] { model_.setSelectedColorFormat(format); });
    }
    formatButton_->setMenu(menu);
    row->addWidget(menuPlate);

    fieldsHost_ = new QWidget(this);
    row->addWidget(fieldsHost_);

    copyButton_ = new ToolbarButton([this] { model_.copyCurrentColorToClipboard(); },
        QStringLiteral("Copy Color"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("doc.on.doc")), ToolbarButton::Style {}, this);
    copyButton_->setProperty("paletteDraggable", false);
    row->addWidget(copyButton_);
    row->addStretch(1);

    // The first build is done by hand, since the signal reports later changes only. With
    // builtFormat_ already set, a first change in the same format refreshes the fields instead of
    // building them again.
    builtFormat_ = model_.selectedColorFormat();
    buildFields();
    connect(&model_, &ColorSelectorModel::changed, this, &ColorTextRow::modelChanged);
}

QLineEdit* ColorTextRow::field(TextField field) const
{
    // Looked up with find(), as operator[] would enter a null field for a text the format does not
    // show, and the loops over fields_ use its entries unchecked.
    const auto found = fields_.find(field);
    return found == fields_.end() ? nullptr : found->second;
}

// Makes the line edit of one text, fills it from the model and enters it in fields_; from then on
// modelChanged() and the event filter treat it as part of the row. Style and place in a layout are
// left to the caller.
QLineEdit* ColorTextRow::makeField(TextField field, int width, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedSize(width, rowHeight);
    edit->setFont(twelvePoint(edit->font()));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->setProperty("paletteDraggable", false);
    edit->setText(model_.text(field));
    edit->installEventFilter(this);
    // Only what the user types or pastes goes to the model; the model's own texts come back
    // through modelChanged().
    connect(edit, &QLineEdit::textEdited, this,
        [this, field](const QString& text) { model_.editText(field, text); });
    // The text is applied before the focus goes. The edit can still be used after submitText()
    // even if that leads to a rebuild, because buildFields() deletes old fields only later, from
    // the event loop.
    connect(edit, &QLineEdit::returnPressed, this, [this, field, edit] {
        model_.submitText(field);
        edit->clearFocus();
    });
    fields_[field] = edit;
    return edit;
}

// The group paints one plate behind both the number and the percent sign, so the field itself is
// made transparent. Contents, spacing and right margin add up to 30 + 2 + 15 + 4 = 51 pixels.
QWidget* ColorTextRow::makeOpacityGroup(QWidget* parent)
{
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("opacityGroup"));
    group->setStyleSheet(QStringLiteral("#opacityGroup { ") + kPlateStyle + QStringLiteral(" }"));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);
    QLineEdit* opacity = makeField(TextField::opacity, 30, group);
    opacity->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(opacity);
    auto* percent = new QLabel(QStringLiteral("%"), group);
    percent->setFont(twelvePoint(percent->font()));
    percent->setFixedWidth(15);
    layout->addWidget(percent);
    group->setFixedHeight(rowHeight);
    return group;
}

void ColorTextRow::buildFields()
{
    // Emptied before the old fields are hidden: one that has the focus loses it then, and with no
    // entry left in fields_ the event filter does not call the model in the middle of the rebuild.
    fields_.clear();
    // Deleting at once would change the child list under this loop, and could destroy a field
    // whose own signal led here. The old layout is a child too, but no widget, so the cast passes
    // over it.
    for (QObject* child : fieldsHost_->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->deleteLater();
        }
    }
    // A widget takes a new layout only once the old one is gone. On the first build there is none,
    // and deleting null does nothing.
    delete fieldsHost_->layout();
    auto* layout = new QHBoxLayout(fieldsHost_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kFieldSpacing);
    const auto add = [&](TextField field, int width) {
        QLineEdit* edit = makeField(field, width, fieldsHost_);
        edit->setStyleSheet(kPlateStyle);
        layout->addWidget(edit);
        return edit;
    };
    switch (model_.selectedColorFormat()) {
    case ColorFormat::hex:
        add(TextField::hex, 80);
        break;
    case ColorFormat::rgb:
        add(TextField::red, 30);
        add(TextField::green, 30);
        add(TextField::blue, 30);
        break;
    case ColorFormat::hsb:
        add(TextField::hue, 30);
        add(TextField::saturation, 30);
        add(TextField::brightness, 30);
        break;
    case ColorFormat::css:
        add(TextField::css, 150)->setPlaceholderText(QStringLiteral("rgba(255, 255, 255, 1)"));
        break;
    }
    // The CSS text carries its own alpha, so that format gets no opacity field.
    if (model_.selectedColorFormat() != ColorFormat::css)
        layout->addWidget(makeOpacityGroup(fieldsHost_));
    formatButton_->setText(colorFormatLabel(model_.selectedColorFormat()));
}

void ColorTextRow::modelChanged()
{
    // New fields are filled by makeField(), so a rebuild needs no refresh after it.
    if (model_.selectedColorFormat() != builtFormat_) {
        builtFormat_ = model_.selectedColorFormat();
        buildFields();
        return;
    }
    // setText() moves the cursor to the end and drops the selection, so a field that already shows
    // the model's text is left alone; otherwise typing in the middle of a text would throw the
    // cursor about.
    for (const auto& [field, edit] : fields_) {
        if (edit->text() != model_.text(field))
            edit->setText(model_.text(field));
        // The model took the focus off the field (the page appeared, Return was pressed).
        if (edit->hasFocus() && !model_.isFocused(field))
            edit->clearFocus();
    }
}

// A null object, which is what focusWidget() gives when nothing has the focus, matches no field.
std::optional<ColorTextRow::TextField> ColorTextRow::fieldOf(const QObject* object) const
{
    for (const auto& [field, edit] : fields_) {
        if (edit == object)
            return field;
    }
    return std::nullopt;
}

bool ColorTextRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // The field left hears of it when the field reached (by a click or Tab) already has
        // the focus: that one is marked first, or the change of the leave would take the
        // focus off it again and the keys typed next would go nowhere.
        if (const auto reached = fieldOf(QApplication::focusWidget()))
            model_.setFocused(*reached, true);
    }
    // Going from red to green marks green as focused, then red as not, and green's own FocusIn
    // repeats the first. The events are only watched; they still reach the line edit.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (const auto field = fieldOf(watched))
            model_.setFocused(*field, event->type() == QEvent::FocusIn);
    }
    return QWidget::eventFilter(watched, event);
}
