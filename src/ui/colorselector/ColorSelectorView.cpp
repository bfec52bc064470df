/*
 * Lays out the colour page once, then keeps its changing parts in step with the model and the
 * store. The constructor builds the fixed rows and leaves places for the pick button, the convert
 * button and the gradient bar, which are thrown away and rebuilt when the state they show changes.
 * Model changes arrive in modelChanged, which rebuilds the mode parts only if the mode differs
 * from the one they were built for. Swatch updates from the model and the store are gathered into
 * one refresh on the next pass of the event loop. The first show event starts the model.
 */
#include "ui/colorselector/ColorSelectorView.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "ui/colorselector/ColorSelectorModel.h"
#include "ui/colorselector/ColorSlider.h"
#include "ui/colorselector/ColorSquare.h"
#include "ui/colorselector/ColorSwatchGrid.h"
#include "ui/colorselector/ColorTextRow.h"
#include "ui/colorselector/GradientBar.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"
#include "ui/widgets/TooltipState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Slot size, used both to fix the slot and to centre the button in it.
constexpr int kSlotWidth = 32;
constexpr int kRowHeight = 24;
// Height that stays between the opacity row and the text row when there is no gradient bar.
constexpr int kGapHeight = 8;

// A 32-point slot left of a slider; a button sits centred in it.
QWidget* makeSlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    slot->setFixedSize(kSlotWidth, kRowHeight);
    return slot;
}

// The slot has no layout, so the button is placed by hand: one 24 wide starts at (32 - 24) / 2 =
// 4.
void putInSlot(QWidget* slot, ToolbarButton* button)
{
    button->setParent(slot);
    const QSize size = button->sizeHint();
    button->setGeometry((kSlotWidth - size.width()) / 2, (kRowHeight - size.height()) / 2,
        size.width(), size.height());
    // A child added to a parent that is already visible stays hidden until it is shown, which is
    // the case on every rebuild.
    button->show();
}

// Hides the old widgets at once but deletes them later, so a button can be replaced while its own
// click handler is still running. It also keeps the child list unchanged during the loop.
void clearSlot(QWidget* slot)
{
    for (QObject* child : slot->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->deleteLater();
        }
    }
}

} // namespace

// Order matters in the body: the rows, slots and grids must exist before the build and refresh
// calls at the end, which use them through the members.
ColorSelectorView::ColorSelectorView(ColorSelectorViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
    , store_(peers.annotationManager)
    , model_(std::make_unique<ColorSelectorModel>(
          store_, peers.commandRegistry, peers.palette, peers.clock))
{
    // Presses on the page's background move the palette; its controls opt out.
    setProperty("paletteDraggable", true);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 12);
    page->setSpacing(20);
    page->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* picker = new QWidget(this);
    picker->setFixedWidth(columnWidth);
    auto* pickerColumn = new QVBoxLayout(picker);
    pickerColumn->setContentsMargins(0, 8, 0, 0);
    pickerColumn->setSpacing(12);

    // The zoom is passed as a function, so the square can ask for the current value instead of
    // keeping the one from construction.
    square_ = new ColorSquare(
        *model_, [this] { return store_.zoomScale(); }, picker);
    pickerColumn->addWidget(square_, 0, Qt::AlignLeft);

    auto* hueRowWidget = new QWidget(picker);
    hueRow_ = new QHBoxLayout(hueRowWidget);
    hueRow_->setContentsMargins(0, 0, 0, 0);
    hueRow_->setSpacing(0);
    // Must stay the first item of the row: buildPickButton finds the slot with itemAt(0).
    hueRow_->addWidget(makeSlot(hueRowWidget));
    hueSlider_ = new ColorSlider(ColorSlider::Kind::hue, *model_, hueRowWidget);
    hueRow_->addWidget(hueSlider_, 0, Qt::AlignVCenter);
    hueRow_->addStretch(1);
    pickerColumn->addWidget(hueRowWidget);

    auto* opacityRowWidget = new QWidget(picker);
    opacityRow_ = new QHBoxLayout(opacityRowWidget);
    opacityRow_->setContentsMargins(0, 0, 0, 0);
    opacityRow_->setSpacing(0);
    // Kept in a member because buildModeParts empties and refills it on each mode change.
    convertSlot_ = makeSlot(opacityRowWidget);
    opacityRow_->addWidget(convertSlot_);
    opacitySlider_ = new ColorSlider(ColorSlider::Kind::opacity, *model_, opacityRowWidget);
    opacityRow_->addWidget(opacitySlider_, 0, Qt::AlignVCenter);
    opacityRow_->addStretch(1);
    pickerColumn->addWidget(opacityRowWidget);

    // An empty host with a place of its own in the column, so the bar can come and go without
    // moving the rows around it in the layout order. Its size is set in buildModeParts.
    gradientHost_ = new QWidget(picker);
    gradientArea_ = new QVBoxLayout(gradientHost_);
    gradientArea_->setContentsMargins(0, 0, 0, 0);
    pickerColumn->addWidget(gradientHost_);

    textRow_ = new ColorTextRow(*model_, picker);
    pickerColumn->addWidget(textRow_);
    page->addWidget(picker, 0, Qt::AlignHCenter);

    auto* colours = new QWidget(this);
    auto* coloursColumn = new QVBoxLayout(colours);
    coloursColumn->setContentsMargins(0, 0, 0, 0);
    coloursColumn->setSpacing(16);
    // Shared by both grids, so a board colour and a recent colour are applied in the same way.
    const auto select
        = [this](const ColorStyle& style) { model_->applyAndFinalizeAnnotationColorStyle(style); };
    // Board tooltips need no model instance, whereas the recent ones are asked from the model each
    // time, as their text depends on its state.
    boardColors_
        = new ColorSwatchGrid(&ColorSelectorModel::createBoardTooltipText, select, colours);
    recentColors_ = new ColorSwatchGrid(
        [this](const ColorStyle& style) { return model_->createTooltipText(style); }, select,
        colours);
    coloursColumn->addWidget(makeSection(QStringLiteral("Board Colors"), boardColors_));
    auto* divider = new QFrame(colours);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 0.3); border: none;"));
    coloursColumn->addWidget(divider);
    coloursColumn->addWidget(makeSection(QStringLiteral("Recent Colors"), recentColors_));
    page->addWidget(colours);
    page->addStretch(1);

    // First fill, done before the connections below, so the page is complete without waiting for a
    // signal.
    buildPickButton();
    buildModeParts();
    refreshSwatches();

    connect(model_.get(), &ColorSelectorModel::changed, this, &ColorSelectorView::modelChanged);
    // The active look is fixed when the button is made, so a change of pick mode builds a new one.
    connect(&store_.changes(), &BoardChanges::isInColorPickModeChanged, this,
        &ColorSelectorView::buildPickButton);
    connect(&store_.changes(), &BoardChanges::annotationsChanged, this,
        &ColorSelectorView::scheduleSwatchRefresh);
    connect(&store_.changes(), &BoardChanges::recentColorsChanged, this,
        &ColorSelectorView::scheduleSwatchRefresh);
    if (peers_.keybindings) {
        // Both buttons receive their shortcut at construction and must be rebuilt to show another.
        connect(peers_.keybindings, &KeybindingsManager::keybindingsChanged, this, [this] {
            buildPickButton();
            buildModeParts();
        });
    }
}

// Defined here because the header only declares ColorSelectorModel, and unique_ptr needs the
// complete type to delete it.
ColorSelectorView::~ColorSelectorView() = default;

// Wraps the grid in a titled column. The section takes the grid's current parent as its own, so
// that parent must be read before the grid is moved into the section.
QWidget* ColorSelectorView::makeSection(const QString& title, ColorSwatchGrid* grid)
{
    auto* section = new QWidget(grid->parentWidget());
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QLabel(title, section);
    QFont font = header->font();
    font.setPointSizeF(14);
    font.setWeight(QFont::Medium);
    header->setFont(font);
    header->setContentsMargins(8, 0, 0, 0);
    QPalette secondary = header->palette();
    // Starts from the palette's own text colour and lowers only its alpha to 60%, so the title
    // follows a light or dark palette.
    QColor text = secondary.color(QPalette::WindowText);
    text.setAlphaF(0.6f);
    secondary.setColor(QPalette::WindowText, text);
    header->setPalette(secondary);
    column->addWidget(header);
    grid->setParent(section);
    column->addWidget(grid, 0, Qt::AlignLeft);
    return section;
}

// With no colour change in progress there is no context, and the answer is false.
bool ColorSelectorView::isEditingBackground() const
{
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    return context && context->isBackground();
}

// Replaces the button in the hue row's slot. A registered command supplies its behaviour; without
// a registry or the command, a plain button with the same default icon and an empty action takes
// its place.
void ColorSelectorView::buildPickButton()
{
    QWidget* slot = hueRow_->itemAt(0)->widget();
    clearSlot(slot);
    const QString id = QString(CommandId::toggleColorPickMode);
    const CommandRegistry::CommandPointer command
        = peers_.commandRegistry ? peers_.commandRegistry->getCommand(id) : nullptr;
    if (command) {
        CommandButtonOptions options;
        options.isActive = store_.isInColorPickMode();
        options.visualAid
            = command->visualAid().value_or(VisualAid::icon(QStringLiteral("eyedropper")));
        pickButton_ = CommandButton::make(*command,
            { .annotationManager = store_,
                .commandRegistry = *peers_.commandRegistry,
                .keybindings = peers_.keybindings },
            options, slot);
    } else {
        std::optional<Keybinding> shortcut;
        if (peers_.keybindings)
            shortcut = peers_.keybindings->getKeybinding(id);
        pickButton_ = new ToolbarButton([] {}, QStringLiteral("Pick Color"), shortcut,
            store_.isInColorPickMode(), VisualAid::icon(QStringLiteral("eyedropper")),
            ToolbarButton::Style {}, slot);
    }
    // Set on every new button, since the property is lost with the old one.
    pickButton_->setProperty("paletteDraggable", false);
    putInSlot(slot, pickButton_);
}

// Builds what depends on the mode: neither button nor bar for the background, a convert-to-solid
// button and the bar for a gradient, and only a convert-to-gradient button for a solid colour.
void ColorSelectorView::buildModeParts()
{
    // Remembered so that modelChanged can tell whether a rebuild is needed. Both are set before
    // the early return, otherwise a background edit would rebuild on every change.
    builtGradientMode_ = model_->isGradientMode();
    builtBackground_ = isEditingBackground();
    clearSlot(convertSlot_);
    // The old button still exists until its delayed deletion, so the pointer is reset here; for
    // the background no new one follows and convertButton() returns null.
    convertButton_ = nullptr;
    if (gradientBar_) {
        gradientBar_->hide();
        gradientBar_->deleteLater();
        gradientBar_ = nullptr;
    }
    const bool showsBar = !builtBackground_ && builtGradientMode_;
    // The host never collapses to nothing: it takes the bar's height, or 8 when there is no bar.
    gradientHost_->setFixedSize(columnWidth, showsBar ? int(GradientBar::barHeight) : kGapHeight);
    if (builtBackground_)
        return;
    if (builtGradientMode_) {
        const QString id = QString(CommandId::convertToSolid);
        const CommandRegistry::CommandPointer command
            = peers_.commandRegistry ? peers_.commandRegistry->getCommand(id) : nullptr;
        const VisualAid aid = command && command->visualAid()
            ? *command->visualAid()
            : VisualAid::icon(QStringLiteral("paintbrush"));
        // The keybindings manager has the last word: if it is present but has no shortcut for the
        // command, the built-in one isn't used instead.
        std::optional<Keybinding> shortcut;
        if (peers_.keybindings)
            shortcut = peers_.keybindings->getKeybinding(id);
        else if (command)
            shortcut = CommandButton::shortcutOf(*command, nullptr);
        ToolbarButton::Style style;
        style.buttonWidth = CommandButton::widthFor(aid);
        // The command lends only its name, icon and shortcut. The click calls the model directly,
        // so the button works without a registered command as well.
        convertButton_ = new ToolbarButton([this] { model_->convertToSolid(); },
            command ? command->name() : QStringLiteral("Convert to Solid"), shortcut, false, aid,
            style, convertSlot_);
        gradientBar_ = new GradientBar(*model_, gradientHost_);
        gradientArea_->addWidget(gradientBar_);
    } else {
        convertButton_ = new ToolbarButton([this] { model_->convertSolidColorToGradient(0); },
            QStringLiteral("Convert to Gradient"), std::nullopt, false,
            VisualAid::icon(QStringLiteral("paintpalette")), ToolbarButton::Style {}, convertSlot_);
    }
    convertButton_->setProperty("paletteDraggable", false);
    putInSlot(convertSlot_, convertButton_);
}

// Runs on every model change, including each step of a drag, so the button and bar are replaced
// only if the mode really differs. Replacing them each time would take the gradient bar away while
// it is in use.
void ColorSelectorView::modelChanged()
{
    if (model_->isGradientMode() != builtGradientMode_ || isEditingBackground() != builtBackground_)
        buildModeParts();
    scheduleSwatchRefresh();
}

void ColorSelectorView::scheduleSwatchRefresh()
{
    // Many changes of one turn (a drag's previews) refresh the grids once.
    if (swatchRefreshPending_)
        return;
    // Five changes before control returns to the event loop start one timer, and the other four
    // return early.
    swatchRefreshPending_ = true;
    // Passing this as the context drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change caused by the refresh itself can schedule
        // another.
        swatchRefreshPending_ = false;
        refreshSwatches();
    });
}

// Fetches both lists anew and hands a grid its list only if it differs from the one shown, which
// spares unchanged swatches a rebuild.
void ColorSelectorView::refreshSwatches()
{
    std::vector<ColorStyle> board = model_->filteredBoardColors();
    if (board != boardColors_->styles())
        boardColors_->setStyles(std::move(board));
    std::vector<ColorStyle> recent = model_->shownRecentColors();
    if (recent != recentColors_->styles())
        recentColors_->setStyles(std::move(recent));
    // A recent swatch's tooltip follows the format; the grid reads it when hovered.
}

// Starts the model on the first show only; hiding the page and showing it again keeps its state.
void ColorSelectorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    // The model gets the square's size before appear() runs.
    model_->setRectangleSize(ColorSelectorModel::squareSize);
    model_->appear();
}

// The active tooltip is shared state outside the page, so it is cleared here; it would otherwise
// remain set for a control that is no longer visible.
void ColorSelectorView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    TooltipState::shared().setActiveTooltip(std::nullopt);
}
