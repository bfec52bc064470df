/*
 * Draws the current and the previous colour as two clickable halves of one strip, with a contrast
 * indicator beside them. The styles come from the store through previousColor() and
 * currentStyle(), and refresh() passes the same pair to the halves and the indicator so that they
 * agree. A click runs applyColor() and then openColorPicker(), which starts a new colour edit and
 * toggles the selector. Hovering a half sets the shared tooltip, and leaving it clears that again.
 */
#include "ui/inspector/RecentColorsSplitView.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "extensions/ColorExtensions.h"
#include "models/CommandIds.h"
#include "models/StandardColors.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationReader.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "store/UIManager.h"
#include "ui/inspector/AccessibilityIndicator.h"
#include "ui/inspector/AccessibilityTooltip.h"
#include "ui/inspector/StyleSwatch.h"
#include "ui/widgets/TooltipState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

RecentColorSide::RecentColorSide(const ColorStyle& style, bool isLeft, QWidget* parent)
    : QAbstractButton(parent)
    , style_(style)
    , isLeft_(isLeft)
{
    setCursor(Qt::PointingHandCursor);
    // A click on the strip leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void RecentColorSide::setStyle(const ColorStyle& style)
{
    style_ = style;
    update();
}

QString RecentColorSide::caption(const ColorStyle& style)
{
    return style.isGradient() ? QStringLiteral("Linear") : hexString(style.solidColor());
}

bool RecentColorSide::hasDarkCaption(const ColorStyle& style)
{
    if (style.isGradient())
        return false;
    const ColorComponents c = components(style.solidColor());
    // Weighs the channels by how bright they look. With components from 0 to 1, full green scores
    // 0.587 and gets a black caption, while full red scores 0.299 and gets a white one.
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue > 0.5;
}

// QAbstractButton draws nothing itself, so fill, caption and border all come from here. The clip
// has to be set before the fill, or the fill would cover the rounded corners.
void RecentColorSide::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This half's share of the whole strip's rounded outline.
    const QRectF strip(isLeft_ ? 0 : -width(), 0, 2.0 * width(), height());
    QPainterPath outline;
    outline.addRoundedRect(strip, 4, 4);
    painter.setClipPath(outline);
    StyleSwatch::paintFill(painter, QRectF(rect()), style_);
    QFont font = painter.font();
    font.setPointSizeF(10);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(hasDarkCaption(style_) ? Qt::black : Qt::white);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, caption(style_));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.2);
    QPainterPath inner;
    // Inset by half the pen's width so that the whole 1-point line falls inside the clip; the
    // radius shrinks by the same half, from 4 to 3.5.
    inner.addRoundedRect(strip.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    painter.strokePath(inner, QPen(border, 1));
}

void RecentColorSide::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    const QString text
        = isLeft_ ? QStringLiteral("Current Color") : QStringLiteral("Previous Color");
    ActiveTooltip tooltip;
    // The text is captured by value because the content is made later, after this function's
    // locals are gone.
    tooltip.makeContent = [text] { return new CaptionTooltip(text); };
    tooltip.position = mapTo(window(), QRectF(rect()).center()) + QPointF(0, 2);
    TooltipState::shared().setActiveTooltip(tooltip);
}

void RecentColorSide::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    TooltipState::shared().setActiveTooltip(std::nullopt);
}

RecentColorsSplitView::RecentColorsSplitView(
    const InspectorSectionPeers& peers, double height, QWidget* parent)
    : QWidget(parent)
    , peers_(peers)
{
    const AnnotationReader& board = peers_.board;
    left_ = new RecentColorSide(board.currentStyle(), true, this);
    right_ = new RecentColorSide(previousColor(board), false, this);
    for (RecentColorSide* side : { left_, right_ }) {
        side->setFixedSize(stripWidth / 2, int(height));
        // The style is read at the time of the click, so a half that refresh() has changed since
        // passes on its new style.
        connect(side, &QAbstractButton::clicked, this, [this, side] { click(side->style()); });
    }
    QColor highlight = StandardColors::gray.toQColor();
    highlight.setAlphaF(0.2);
    indicator_
        = new AccessibilityIndicator(board.currentStyle(), previousColor(board), highlight, this);
    indicator_->setObjectName(QStringLiteral("accessibilityIndicator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(left_);
    row->addWidget(right_);
    row->addSpacing(2);
    row->addWidget(indicator_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void RecentColorsSplitView::refresh()
{
    const AnnotationReader& board = peers_.board;
    // With fewer than two recent colours the halves and the indicator keep the styles they had.
    if (board.recentColors().size() < 2)
        return;
    left_->setStyle(board.currentStyle());
    right_->setStyle(previousColor(board));
    indicator_->setStyles(board.currentStyle(), previousColor(board));
}

ColorStyle RecentColorsSplitView::previousColor(const AnnotationReader& board)
{
    const std::vector<ColorStyle>& recents = board.recentColors();
    if (recents.empty())
        return board.currentStyle();
    // With recents red and blue, a current red gives blue, while a current green gives red. A
    // single recent colour is returned even when it equals the current style, so both halves then
    // look alike.
    if (recents.size() > 1 && recents[0] == board.currentStyle())
        return recents[1];
    return recents[0];
}

void RecentColorsSplitView::click(const ColorStyle& style)
{
    if (peers_.uiManager && peers_.uiManager->isUIHovered())
        peers_.uiManager->setIsUIHovered(false);
    // Copied: applying the style redraws this row, which replaces the sides' styles.
    const ColorStyle clicked = style;
    // The style is applied first, so the colour edit opened next starts from a store that already
    // has it.
    applyColor(clicked);
    openColorPicker(clicked);
}

void RecentColorsSplitView::applyColor(const ColorStyle& style)
{
    // Repeated from click() because this method is public and can be called without it; the
    // manager may be null.
    if (peers_.uiManager && peers_.uiManager->isUIHovered())
        peers_.uiManager->setIsUIHovered(false);
    AnnotationManager& store = peers_.annotationManager;
    // Only where the items' colour command is registered, as a colour edit would.
    if (peers_.commandRegistry.runner().takes<UpdateItemsColor>()) {
        // The model's colours are sRGB already: the solid colour goes in as it is.
        ItemColouring(store).updateCurrentStyle(style, false);
        ItemColouring(store).addToRecentColors(style);
    }
    ItemColouring(store).addToRecentColors(style);
}

void RecentColorsSplitView::openColorPicker(const ColorStyle& style)
{
    AnnotationManager& store = peers_.annotationManager;
    InteractionState& interaction = peers_.interaction;
    // Lets go of any colour edit still held before the new one is started below.
    interaction.dropColorChange();
    std::optional<std::vector<QUuid>> ids;
    // Without a selection the ids stay unset rather than becoming an empty list.
    if (!peers_.board.selectedAnnotations().isEmpty())
        ids = selectedIdsInPaintOrder(store);
    interaction.startColorChange(std::make_shared<ChangeColorContext>(
        store, interaction.colorEditCommands(), style, ids, std::nullopt, false, 0, true));
    // The colour edit has been started by now, so it exists even without a palette manager, and
    // also when the click hides the selector.
    if (!peers_.commandPaletteManager)
        return;
    if (peers_.commandPaletteManager->content() == CommandPaletteContent::colorSelector)
        peers_.commandPaletteManager->hide();
    else
        peers_.commandPaletteManager->show(CommandPaletteContent::colorSelector);
}
