/*
 * Shows one colour as a swatch followed by widgets that depend on the style's kind, and starts the
 * edits made from it. settings_ drives everything: setSettings replaces it and updates or rebuilds
 * the row, while a click or a typed entry builds a ChangeColorContext from it. A click hands its
 * context to the interaction state for the selector to work on; a typed entry uses one that lives
 * only for the call.
 */
#include "ui/inspector/ColorLineView.h"

#include "services/CommandPaletteManager.h"
#include "store/AnnotationReader.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/UIManager.h"
#include "ui/inspector/ColorInputView.h"
#include "ui/inspector/ColorSwatchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lineLog, "app.lumivo.ColorLineView")
}

ColorLineView::ColorLineView(
    const InspectorSectionPeers& peers, ColorLineSettings settings, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
    , settings_(std::move(settings))
{
    // Two less than the row's height: 22 in a row of 24, so the centred swatch keeps 1 free above
    // and below.
    swatch_ = new ColorSwatchButton(settings_.originalStyle, textFieldHeight - 2, this);
    swatch_->setObjectName(QStringLiteral("colorSwatch"));
    connect(swatch_, &QAbstractButton::clicked, this, [this] {
        if (peers_.uiManager && peers_.uiManager->isUIHovered())
            peers_.uiManager->setIsUIHovered(false);
        openColorPicker();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(swatch_, 0, Qt::AlignVCenter);
    setFixedHeight(int(textFieldHeight));
    showMiddle();
}

void ColorLineView::setSettings(ColorLineSettings settings)
{
    // Compared before the move below overwrites the old settings.
    const bool kindChanged
        = settings.originalStyle.isGradient() != settings_.originalStyle.isGradient();
    settings_ = std::move(settings);
    swatch_->setStyle(settings_.originalStyle);
    // From solid to solid the same input widgets stay, so a field in use is not torn down; from
    // gradient to gradient inputs_ is null and only the swatch changes.
    if (kindChanged)
        showMiddle();
    else if (inputs_)
        inputs_->setColor(settings_.originalStyle.solidColor());
}

void ColorLineView::showMiddle()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Item 0 is the swatch and stays. The rest moves down after each take, so index 1 is the next
    // one until the row holds the swatch alone; on the first call there is nothing to take.
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(1);
        if (QWidget* widget = item->widget()) {
            widget->deleteLater(); // the inputs may be inside their own handler
        }
        // takeAt hands the item over to the caller, and deleting it does not delete its widget,
        // hence the separate deleteLater.
        delete item;
    }
    // The old widgets live on until the event loop deletes them, so the pointers are cleared now;
    // whichever is not rebuilt below stays null.
    inputs_ = nullptr;
    linear_ = nullptr;
    const bool solid = settings_.originalStyle.isSolid();
    swatch_->setToolTip(
        solid ? QStringLiteral("Open color picker") : QStringLiteral("Open gradient editor"));
    if (solid) {
        inputs_ = new ColorInputView(
            settings_.originalStyle.solidColor(),
            [this](const Color& color) { applyTypedColor(color); }, this);
        row->addWidget(inputs_, 0, Qt::AlignVCenter);
    } else {
        linear_ = new QLabel(QStringLiteral("Linear"), this);
        QFont small = linear_->font();
        small.setPointSizeF(12);
        linear_->setFont(small);
        linear_->setFixedSize(80, int(textFieldHeight));
        row->addSpacing(8);
        row->addWidget(linear_, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}

void ColorLineView::openColorPicker()
{
    AnnotationManager& store = peers_.annotationManager;
    const AnnotationReader& board = peers_.board;
    InteractionState& interaction = peers_.interaction;
    interaction.dropColorChange(); // dropped, not finalised
    const ColorLineSettings& s = settings_;
    std::shared_ptr<ChangeColorContext> context;
    // Three cases: the line's own items if it has any, else the selected items, else the line's
    // settings as they are.
    if (s.annotationIds && !s.annotationIds->empty()) {
        // The selector works on those of the line's items that still have its colour.
        const QSet<QUuid> ids(s.annotationIds->begin(), s.annotationIds->end());
        std::vector<QUuid> subset;
        for (const Annotation& item : board.annotations()) {
            // With three ids of which one has since taken another style, the subset holds two, in
            // the board's order, while the context still receives all three ids beside it. If none
            // match, an empty list is passed, not nullopt.
            if (ids.contains(item.id) && item.borderStyle == s.originalStyle)
                subset.push_back(item.id);
        }
        qCDebug(lineLog).noquote() << "Creating color picker context with subset:" << subset.size()
                                   << "of" << s.annotationIds->size() << "annotations";
        context = std::make_shared<ChangeColorContext>(store, interaction.colorEditCommands(),
            s.originalStyle, s.annotationIds, subset, s.isBackground, 0, false);
    } else if (!board.selectedAnnotations().isEmpty()) {
        qCDebug(lineLog)
            << "Creating context for current color with updateCurrentColorWithSelections=true";
        const QSet<QUuid>& selected = board.selectedAnnotations();
        context = std::make_shared<ChangeColorContext>(store, interaction.colorEditCommands(),
            s.originalStyle, std::vector<QUuid>(selected.begin(), selected.end()), std::nullopt,
            s.isBackground, 0, true);
    } else {
        context = std::make_shared<ChangeColorContext>(store, interaction.colorEditCommands(),
            s.originalStyle, s.annotationIds, std::nullopt, s.isBackground, 0,
            s.updateCurrentColorWithSelections);
    }
    // Started before the palette is looked at, so the edit exists even without a palette manager
    // and before the selector is shown.
    interaction.startColorChange(context);
    if (!peers_.commandPaletteManager)
        return;
    if (peers_.commandPaletteManager->content() == CommandPaletteContent::colorSelector)
        peers_.commandPaletteManager->hide();
    else
        peers_.commandPaletteManager->show(CommandPaletteContent::colorSelector);
}

void ColorLineView::applyTypedColor(const Color& color)
{
    // Kept on the stack and never given to startColorChange, so it does not take the place of an
    // edit the selector has open.
    ChangeColorContext context(peers_.annotationManager, peers_.interaction.colorEditCommands(),
        settings_.originalStyle, settings_.annotationIds, std::nullopt, settings_.isBackground, 0,
        settings_.updateCurrentColorWithSelections);
    context.updateColor(color, false);
}
