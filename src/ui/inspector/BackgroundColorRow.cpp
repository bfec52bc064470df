/*
 * Shows the board's background as a swatch followed by either colour inputs or a gradient label,
 * and starts edits of it. Changes in the store arrive through refresh, which updates the swatch
 * and opacity and calls showMiddle only when the style switches between solid and gradient. Edits
 * go the other way: a click or a typed colour creates a ChangeColorContext from the style last
 * read, and the store's change signals bring the result back.
 */
#include "ui/inspector/BackgroundColorRow.h"

#include "services/CommandPaletteManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/UIManager.h"
#include "ui/inspector/ColorInputView.h"
#include "ui/inspector/ColorSwatchButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

// The order matters: showMiddle needs the layout with the swatch at index 0, and refresh needs the
// swatch and the opacity effect.
BackgroundColorRow::BackgroundColorRow(const InspectorSectionPeers& peers, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
    , store_(&peers.annotationManager)
    , originalStyle_(peers.annotationManager.backgroundColor())
{
    swatch_ = new ColorSwatchButton(originalStyle_, textFieldHeight - 2, this);
    swatch_->setObjectName(QStringLiteral("backgroundSwatch"));
    swatch_->setToolTip(QStringLiteral("Click to pick a color"));
    connect(swatch_, &QAbstractButton::clicked, this, [this] {
        // The hover flag is cleared before the picker opens.
        if (peers_.uiManager && peers_.uiManager->isUIHovered())
            peers_.uiManager->setIsUIHovered(false);
        openColorPicker();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(swatch_, 0, Qt::AlignVCenter);
    opacity_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity_);
    showMiddle();
    refresh();
    // The row follows the board's background by itself, wherever it is placed.
    connect(&store_->changes(), &BoardChanges::backgroundColorChanged, this, [this] { refresh(); });
    connect(
        &store_->changes(), &BoardChanges::isBackgroundEnabledChanged, this, [this] { refresh(); });
}

double BackgroundColorRow::drawnOpacity() const
{
    return opacity_->opacity();
}

void BackgroundColorRow::refresh()
{
    if (!store_)
        return;
    opacity_->setOpacity(store_->isBackgroundEnabled() ? 1.0 : 0.6);
    const ColorStyle style = store_->backgroundColor();
    // Must be compared before originalStyle_ is overwritten, or a change of kind would go
    // unnoticed.
    const bool kindChanged = style.isGradient() != originalStyle_.isGradient();
    originalStyle_ = style;
    swatch_->setStyle(style);
    // Within one kind the widgets stay, so a solid change only updates the inputs; between two
    // gradients the swatch alone changes.
    if (kindChanged)
        showMiddle();
    else if (inputs_)
        inputs_->setColor(style.solidColor());
}

void BackgroundColorRow::showMiddle()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Index 0 is the swatch and stays. Taking index 1 until one item is left also removes the old
    // spacing and stretch.
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(1);
        if (QWidget* widget = item->widget()) {
            widget->deleteLater(); // the inputs may be inside their own handler
        }
        // A taken layout item belongs to the caller, and deleting it does not delete its widget.
        delete item;
    }
    // The old widgets may still await deletion, so the pointers are reset before one of them is
    // set again.
    inputs_ = nullptr;
    gradient_ = nullptr;
    if (originalStyle_.isSolid()) {
        inputs_ = new ColorInputView(
            originalStyle_.solidColor(), [this](const Color& color) { applyTypedColor(color); },
            this);
        row->addWidget(inputs_, 0, Qt::AlignVCenter);
    } else {
        gradient_ = new QLabel(QStringLiteral("Gradient"), this);
        QFont small = gradient_->font();
        small.setPointSizeF(12);
        gradient_->setFont(small);
        row->addSpacing(8);
        row->addWidget(gradient_, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}

std::shared_ptr<ChangeColorContext> BackgroundColorRow::createContext() const
{
    AnnotationManager& store = peers_.annotationManager;
    return std::make_shared<ChangeColorContext>(store, store.interaction().colorEditCommands(),
        originalStyle_, std::nullopt, std::nullopt, true, 0, false);
}

// The edit starts before the selector is touched, and it starts even when the selector is then
// hidden or there is no palette manager. A second click while the colour selector is the content
// hides it; other content is replaced.
void BackgroundColorRow::openColorPicker()
{
    peers_.annotationManager.interaction().startColorChange(
        createContext()); // the old one not finalised
    if (!peers_.commandPaletteManager)
        return;
    if (peers_.commandPaletteManager->content() == CommandPaletteContent::colorSelector)
        peers_.commandPaletteManager->hide();
    else
        peers_.commandPaletteManager->show(CommandPaletteContent::colorSelector);
}

void BackgroundColorRow::applyTypedColor(const Color& color)
{
    createContext()->updateColor(color, false);
}
