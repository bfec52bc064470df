/*
 * Lays four numeric fields out as a grid and ties their texts and focus to the model the page
 * owns. Focus runs both ways: the event filter reports what the widgets do through tellFocus(),
 * and modelChanged() moves the widgets' focus when the model asks for it. isForwardingFocus_ keeps
 * the two directions apart. modelChanged() uses all four entries of fields_, so the constructor
 * fills the grid before it connects the signal.
 */
#include "ui/colorselector/CornerRadiusEditorView.h"

#include "models/CommandIds.h"
#include "ui/colorselector/CornerRadiusEditorModel.h"
#include "ui/inspector/DraggableField.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Both texts have to be UTF-8, as makeField() reads them with fromUtf8().
struct CornerLook {
    const char* prefix;
    const char* tooltip;
};

// The value all shares the bottom right look, so that each path returns one; makeField() is called
// only for the four corners.
CornerLook lookOf(CornerRadiusContext corner)
{
    switch (corner) {
    case CornerRadiusContext::topLeft:
        return { "\u231C", "Adjust top left corner roundness. Edit or drag left/right to change." };
    case CornerRadiusContext::topRight:
        return { "\u231D",
            "Adjust top right corner roundness. Edit or drag left/right to change." };
    case CornerRadiusContext::bottomLeft:
        return { "\u231E",
            "Adjust bottom left corner roundness. Edit or drag left/right to change." };
    case CornerRadiusContext::bottomRight:
    case CornerRadiusContext::all:
        break;
    }
    return { "\u231F", "Adjust bottom right corner roundness. Edit or drag left/right to change." };
}

std::size_t slotOf(CornerRadiusContext corner)
{
    return std::size_t(corner); // the four corners come first, in grid order
}

} // namespace

CornerRadiusEditorView::CornerRadiusEditorView(CornerRadiusEditorViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
    , model_(std::make_unique<CornerRadiusEditorModel>(
          peers.annotationManager, peers.palette, peers.clock))
{
    setProperty("paletteDraggable", true);
    auto* page = new QVBoxLayout(this);
    page->setSpacing(16);
    auto* grid = new QWidget(this);
    grid->setFixedWidth(pageWidth);
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(int(CornerRadiusEditorModel::rowSpacing));
    // Row 0 takes corners 0 and 1, row 1 takes corners 2 and 3. The stretch between the two fields
    // pushes them to the left and right edges of the grid.
    for (int row = 0; row < 2; ++row) {
        auto* line = new QHBoxLayout();
        line->setSpacing(2);
        line->addWidget(makeField(corners[std::size_t(2 * row)]));
        line->addStretch(1);
        line->addWidget(makeField(corners[std::size_t(2 * row + 1)]));
        rows->addLayout(line);
    }
    page->addWidget(grid, 0, Qt::AlignLeft);
    page->addStretch(1);
    connect(model_.get(), &CornerRadiusEditorModel::changed, this,
        &CornerRadiusEditorView::modelChanged);
}

// Defined here because the header only declares the model's class, and unique_ptr needs the
// complete type to delete it.
CornerRadiusEditorView::~CornerRadiusEditorView() = default;

// The value all has no slot in fields_, so it is answered before the array is indexed.
DraggableField* CornerRadiusEditorView::field(CornerRadiusContext corner) const
{
    return corner == CornerRadiusContext::all ? nullptr : fields_[slotOf(corner)];
}

// An edit or drag does not pass through the page's model: the field is given the command's id and
// the corner as context. The model supplies only the text shown, here the first one, as its signal
// is not yet connected.
DraggableField* CornerRadiusEditorView::makeField(CornerRadiusContext corner)
{
    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::updateIndividualCornerRadius);
    settings.context = corner;
    settings.dragSensitivity = CornerRadiusEditorModel::dragSensitivity;
    settings.minValue = 0;
    settings.maxDigits = 10;
    settings.roundingBehavior = RoundingBehavior::decimal(1);
    const CornerLook look = lookOf(corner);
    DraggableFieldLook fieldLook;
    fieldLook.prefixSymbol = QString::fromUtf8(look.prefix);
    fieldLook.menuValues.assign(
        CornerRadiusEditorModel::menuValues.begin(), CornerRadiusEditorModel::menuValues.end());
    fieldLook.placeholder = QStringLiteral("0");
    fieldLook.tooltipText = QString::fromUtf8(look.tooltip);
    auto* field = new DraggableField(peers_.annotationManager, peers_.commandRegistry, settings,
        fieldLook, model_->getCornerRadiusText(corner), this);
    field->setProperty("paletteDraggable", false);
    // The filter sits on the inner line edit, since that is the widget which gets the keys and the
    // focus.
    field->input()->installEventFilter(this);
    fields_[slotOf(corner)] = field;
    return field;
}

void CornerRadiusEditorView::modelChanged()
{
    for (const CornerRadiusContext corner : corners) {
        DraggableField* field = fields_[slotOf(corner)];
        field->setText(model_->getCornerRadiusText(corner));
        // Texts are refreshed even now, but focus must be left alone. When the focus goes from A
        // to B, B is marked first while the model still has A marked; without this check the loop
        // would find A marked but unfocused and pull the focus back to it.
        if (isForwardingFocus_)
            continue; // the widgets' focus is what the model is being told
        QLineEdit* input = field->input();
        // Focus is touched only where widget and model disagree, so the focus events this causes
        // settle instead of going round again.
        if (model_->isFocused(corner) && !input->hasFocus())
            input->setFocus(Qt::OtherFocusReason);
        else if (!model_->isFocused(corner) && input->hasFocus())
            input->clearFocus();
    }
}

std::optional<CornerRadiusContext> CornerRadiusEditorView::cornerOf(const QObject* object) const
{
    for (const CornerRadiusContext corner : corners) {
        if (fields_[slotOf(corner)]->input() == object)
            return corner;
    }
    return std::nullopt;
}

// The model emits changed inside setFocused(), so modelChanged() runs while the flag is still set.
void CornerRadiusEditorView::tellFocus(CornerRadiusContext corner, bool focused)
{
    isForwardingFocus_ = true;
    model_->setFocused(corner, focused);
    isForwardingFocus_ = false;
}

bool CornerRadiusEditorView::eventFilter(QObject* watched, QEvent* event)
{
    const std::optional<CornerRadiusContext> corner = cornerOf(watched);
    if (!corner)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab go round the four corners in reading order: the fields take no
        // focus by Tab of their own, and the keys typed next would go to no field.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Going back is a step of 3 in a ring of 4, which avoids subtracting from an unsigned
            // zero: from the top left, (0 + 3) % 4 gives 3, the bottom right. Tab from there gives
            // (3 + 1) % 4 = 0.
            const std::size_t step = key == Qt::Key_Tab ? 1 : corners.size() - 1;
            const CornerRadiusContext next = corners[(slotOf(*corner) + step) % corners.size()];
            // The model is not told here; the focus events this call sends come back through this
            // filter and do that.
            fields_[slotOf(next)]->input()->setFocus(
                key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // The key is used up, or the usual Tab handling would move the focus once more.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // The field left hears of it when the field reached already has the focus: that one is
        // marked first, or the commit of the field left would take the focus off it again.
        if (const std::optional<CornerRadiusContext> reached = cornerOf(QApplication::focusWidget()))
            tellFocus(*reached, true);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        tellFocus(*corner, event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void CornerRadiusEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be hidden and shown again; only the first showing asks for the top-left field to
    // take focus.
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    model_->appear();
}
