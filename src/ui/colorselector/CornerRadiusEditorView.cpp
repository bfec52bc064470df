#include "ui/colorselector/CornerRadiusEditorView.h"

#include "models/CommandIds.h"
#include "ui/colorselector/CornerRadiusEditorModel.h"
#include "ui/inspector/DraggableField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct CornerLook {
    const char* prefix;
    const char* tooltip;
};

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

CornerRadiusEditorView::~CornerRadiusEditorView() = default;

DraggableField* CornerRadiusEditorView::field(CornerRadiusContext corner) const
{
    return corner == CornerRadiusContext::all ? nullptr : fields_[slotOf(corner)];
}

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
    field->input()->installEventFilter(this);
    fields_[slotOf(corner)] = field;
    return field;
}

void CornerRadiusEditorView::modelChanged()
{
    for (const CornerRadiusContext corner : corners) {
        DraggableField* field = fields_[slotOf(corner)];
        field->setText(model_->getCornerRadiusText(corner));
        if (isForwardingFocus_)
            continue; // the widgets' focus is what the model is being told
        QLineEdit* input = field->input();
        if (model_->isFocused(corner) && !input->hasFocus())
            input->setFocus(Qt::OtherFocusReason);
        else if (!model_->isFocused(corner) && input->hasFocus())
            input->clearFocus();
    }
}

bool CornerRadiusEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const CornerRadiusContext corner : corners) {
            if (fields_[slotOf(corner)]->input() == watched) {
                isForwardingFocus_ = true;
                model_->setFocused(corner, event->type() == QEvent::FocusIn);
                isForwardingFocus_ = false;
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CornerRadiusEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    model_->appear();
}
