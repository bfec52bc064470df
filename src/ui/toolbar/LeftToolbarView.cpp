/*
 * Shows the left sidebar: a plate that, while open, holds a header, the board pane, a divider and
 * the layers explorer, with a resize handle beside them. The open state, hover and panel drag
 * belong to state_, which calls back for the frame, the content and the new position. The UI
 * manager holds the width and position, the view holds the split ratio, and geometryNow combines
 * the stored values with the window size whenever a size is needed. Drags carrying items over the
 * free area go to a ToolbarDropDelegate, which reports back whether to highlight the plate.
 */
#include "ui/toolbar/LeftToolbarView.h"

#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "platform/NotificationCenter.h"
#include "store/BoardManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"
#include "ui/layers/LayersExplorerView.h"
#include "ui/layers/SidebarRenaming.h"
#include "ui/layers/ToolbarDropDelegate.h"
#include "ui/toolbar/ExplorerDivider.h"
#include "ui/toolbar/ResizeHandle.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kHeaderSpacing = 4;

QColor blue(double opacity)
{
    QColor colour(0, 122, 255);
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

// ui_ and state_ are initialised from peers_, because the parameter has been moved from by then;
// peers_ must therefore stay declared before both in the class.
LeftToolbarView::LeftToolbarView(LeftToolbarPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , ui_(&peers_.uiManager)
    , state_(PanelSide::left, *this, peers_.uiManager, &peers_.annotationManager, peers_.clock,
          SidePanelContent {
              [this] { return panelRect(); },
              [this] { buildContent(); },
              [this](QPointF translation) {
                  ui_->setLeftToolbarPosition(geometryNow().positionAfterDrag(translation));
              },
          })
{
    setAcceptDrops(true);
    setObjectName(QStringLiteral("leftToolbar"));

    // A sidebar never placed goes 20 points in from the window's left edge.
    dropSteps_ = std::make_unique<DelayedSteps>(peers_.clock);

    // The resize handle and resetPosition only store a width; this connection makes the panel take
    // it up.
    connect(ui_, &UIManager::leftToolbarWidthChanged, &state_, &SidePanelState::place);
    connect(
        ui_, &UIManager::renamingStateChanged, this, &LeftToolbarView::handleRenamingStateChange);
    // The content follows the stored width and the window, not the frame's motion.
    connect(&state_, &SidePanelState::placed, this, &LeftToolbarView::layoutContent);
    // The manager hears of hovering when state_ applies it, not straight from the enter and leave
    // events, which only pass it to state_.
    connect(&state_, &SidePanelState::hoverApplied, this,
        [this](bool hovering) { peers_.leftToolbarManager.setIsHovered(hovering); });
    // Runs after the connections, so that signals sent while building and placing reach their
    // slots.
    state_.build();
    state_.place();
}

LeftToolbarView::~LeftToolbarView() = default;

// Gives no size both when there is no function and when the function has none to give; calling an
// empty std::function would throw.
std::optional<QSizeF> LeftToolbarView::windowSize() const
{
    return peers_.windowSize ? peers_.windowSize() : std::nullopt;
}

bool LeftToolbarView::isExpanded() const
{
    return state_.isOpen();
}

// Made anew on each call, so a copy kept across a change of width, position, window or open state
// is out of date.
SidebarGeometry LeftToolbarView::geometryNow() const
{
    return SidebarGeometry(
        windowSize(), ui_->leftToolbarWidth(), ui_->leftToolbarPosition(), isExpanded());
}

// Adds the translation of a panel drag on top of the stored position, which stays untouched here.
// The height is the geometry's while open and a fixed one while collapsed.
QRectF LeftToolbarView::panelRect() const
{
    const SidebarGeometry geometry = geometryNow();
    const QPointF topLeft = geometry.panelTopLeft(state_.dragTranslation());
    const double height = isExpanded() ? geometry.panelHeight() : SidebarGeometry::collapsedHeight;
    return QRectF(topLeft, QSizeF(geometry.effectiveWidth(), height));
}

LeftToolbarView::ExplorerDivider* LeftToolbarView::divider() const
{
    return divider_;
}

LeftToolbarView::ResizeHandle* LeftToolbarView::resizeHandle() const
{
    return resizeHandle_;
}

LayersExplorerView* LeftToolbarView::layersExplorer() const
{
    return layersExplorer_;
}

// Stores the ratio as given, without limiting it; the divider's drags pass theirs through
// SidebarGeometry first. While the sidebar is collapsed the value is kept for the next time the
// content is built.
void LeftToolbarView::setBoardExplorerRatio(double ratio)
{
    boardExplorerRatio_ = ratio;
    layoutContent();
}

// ---- Content ----

void LeftToolbarView::buildContent()
{
    // deleteLater keeps the old widgets alive until control returns to the event loop, so a
    // rebuild begun from a handler of one of them does not destroy it while it runs.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The old buttons outlive this call, so their pointers are cleared by hand; after a collapse
    // they stay null.
    resetButton_.clear();
    toggleButton_.clear();
    if (!isExpanded())
        return;
    // content_ must be set before buildHeader, which uses it as the header's parent.
    auto* content = new QWidget(this);
    content_ = content;
    buildHeader();

    const SidebarGeometry geometry = geometryNow();
    if (peers_.boardExplorer)
        boardPane_
            = peers_.boardExplorer(content, geometry.explorerHeights(boardExplorerRatio_).board);
    if (!boardPane_)
        boardPane_ = new QWidget(content);
    // The divider reads the ratio afresh at every move instead of holding a copy, so a reset of
    // the ratio cannot leave it with an old one.
    divider_ = new ExplorerDivider(
        *ui_, [this] { return boardExplorerRatio_; },
        [this](double ratio) { setBoardExplorerRatio(ratio); }, geometry.contentHeight(), content);

    LayersExplorerViewPeers layers {
        .controller = {
            .annotationManager = peers_.annotationManager,
            .uiManager = peers_.uiManager,
            .leftToolbarManager = peers_.leftToolbarManager,
            .commandRegistry = peers_.commandRegistry,
            .clock = peers_.clock,
            .gesture = peers_.gesture,
        },
        .keybindings = peers_.keybindings,
    };
    layersExplorer_ = new LayersExplorerView(std::move(layers), content);

    resizeHandle_ = new ResizeHandle([this] { return ui_->leftToolbarWidth(); },
        [this](double width) { ui_->setLeftToolbarWidth(width); }, content);
    // A child added to a parent that is already visible stays hidden until it is shown.
    content->show();
    layoutContent();
}

void LeftToolbarView::buildHeader()
{
    auto* header = new QWidget(content_);
    header_ = header;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(int(headerInset), 0, int(headerInset), 0);
    row->setSpacing(int(kHeaderSpacing));

    ToolbarButton* pinButton = state_.makePinButton(header);
    resetButton_ = new ToolbarButton([this] { resetPosition(); },
        QStringLiteral("Reset toolbar to default position and size"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("arrow.counterclockwise")), ToolbarButton::Style {}, header);
    resetButton_->setObjectName(QStringLiteral("reset"));
    row->addWidget(pinButton);
    row->addWidget(resetButton_);
    // A registry without this command gives a header of two buttons, and toggleButton_ stays null.
    if (const auto toggle
        = peers_.commandRegistry.getCommand(QString(CommandId::toggleLeftToolbar))) {
        toggleButton_ = state_.makeToggleButton(*toggle,
            CommandButtonPeers { .annotationManager = peers_.annotationManager,
                .commandRegistry = peers_.commandRegistry,
                .keybindings = peers_.keybindings },
            header);
        row->addWidget(toggleButton_);
    }
    // The stretch takes up the spare width and keeps the buttons at the left.
    row->addStretch(1);
}

// Stacks the header, board pane, divider and layers explorer in one column, from the stored width
// and the geometry's panel height. With a width of 250 the column is 240 wide and the resize
// handle starts at x 240.
void LeftToolbarView::layoutContent()
{
    if (!content_)
        return;
    const SidebarGeometry geometry = geometryNow();
    const double width = ui_->leftToolbarWidth();
    const double height = geometry.panelHeight();
    content_->setGeometry(0, 0, int(std::lround(width)), int(std::lround(height)));
    const double columnWidth = width - 10;
    const SidebarGeometry::ExplorerHeights split = geometry.explorerHeights(boardExplorerRatio_);
    const double stack = headerHeight + split.board + ExplorerDivider::height + split.layers;
    // Centres the stack in the panel: a height of 850 and a stack of 830 leave 10 points above it.
    // A stack taller than the panel starts at 0 and runs over the bottom.
    double y = std::max(0.0, (height - stack) / 2);
    // Rounds both edges rather than the height, so neighbours meet without a gap or overlap: y
    // 10.4 with h 20.3 covers 10 to 31, and the next item starts at 31. A null widget still takes
    // up its height.
    const auto put = [&](QWidget* widget, double h) {
        if (widget)
            widget->setGeometry(0, int(std::lround(y)), int(std::lround(columnWidth)),
                int(std::lround(y + h)) - int(std::lround(y)));
        y += h;
    };
    put(header_, headerHeight);
    put(boardPane_, split.board);
    // The divider turns its drags into ratios with this height, so it must follow a change of the
    // window's size.
    if (divider_)
        divider_->setAvailableHeight(geometry.contentHeight());
    put(divider_, ExplorerDivider::height);
    put(layersExplorer_, split.layers);
    if (resizeHandle_)
        resizeHandle_->setGeometry(int(std::lround(columnWidth)), 0, int(ResizeHandle::handleWidth),
            int(std::lround(height)));
}

// Restores the position and width held by the UI manager and the ratio held here; it does not
// touch the pin.
void LeftToolbarView::resetPosition()
{
    ui_->setLeftToolbarPosition(geometryNow().resetPosition());
    ui_->setLeftToolbarWidth(SidebarGeometry::defaultWidth);
    setBoardExplorerRatio(SidebarGeometry::defaultRatio);
}

// ---- Hover, renaming ----

void LeftToolbarView::handleRenamingStateChange()
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments. With no board manager the change is ignored.
    if (peers_.boardManager)
        ::handleRenamingStateChange(ui_->renamingState(), peers_.boardManager->boards(), *ui_);
}

void LeftToolbarView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    state_.setHovered(true);
}

void LeftToolbarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    state_.setHovered(false);
}

void LeftToolbarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A sidebar never placed goes 20 points in from the window's left edge, once the window's
    // width is known.
    if (const std::optional<QPointF> first = geometryNow().firstAppearancePosition())
        ui_->setLeftToolbarPosition(*first);
}

void LeftToolbarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state_.hidden();
}

// ---- Dragging the panel ----

void LeftToolbarView::mousePressEvent(QMouseEvent* event)
{
    state_.mousePressed(*event);
}

void LeftToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    state_.mouseMoved(*event);
}

void LeftToolbarView::mouseReleaseEvent(QMouseEvent* event)
{
    state_.mouseReleased(*event);
}

// ---- Drops on the free area ----

void LeftToolbarView::setRootDropTarget(bool target)
{
    // Repeated reports of the same state cause no repaint.
    if (isRootDropTarget_ == target)
        return;
    isRootDropTarget_ = target;
    update();
}

// Returns a delegate made for a single event. What has to last between events, the delayed steps
// and the highlight flag, lives in the view.
ToolbarDropDelegate LeftToolbarView::dropDelegate()
{
    // Asked for only while the sidebar takes drops, so with a board manager.
    const ToolbarDropPeers peers {
        .boardManager = *peers_.boardManager,
        .commandRegistry = peers_.commandRegistry,
        .annotationManager = peers_.annotationManager,
        .uiManager = peers_.uiManager,
        .steps = *dropSteps_,
    };
    return ToolbarDropDelegate(peers, [this](bool target) { setRootDropTarget(target); });
}

// Guards every use of dropDelegate, which dereferences the board manager.
bool LeftToolbarView::takesDrops() const
{
    return isExpanded() && peers_.boardManager;
}

void LeftToolbarView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takesDrops() || !ToolbarDropDelegate::validateDrop(*event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    dropDelegate().dropEntered();
}

void LeftToolbarView::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on each move, because the sidebar can collapse after the drag has entered.
    if (!takesDrops() || !ToolbarDropDelegate::validateDrop(*event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
}

void LeftToolbarView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    // If the sidebar stopped taking drops during the drag, no delegate may be made, so the
    // highlight is cleared directly.
    if (takesDrops())
        dropDelegate().dropExited();
    else
        setRootDropTarget(false);
}

void LeftToolbarView::dropEvent(QDropEvent* event)
{
    if (!takesDrops() || !ToolbarDropDelegate::validateDrop(*event->mimeData())) {
        // Qt sends no leave event after a drop, so a refused drop has to clear the highlight
        // itself.
        setRootDropTarget(false);
        return event->ignore();
    }
    event->acceptProposedAction();
    dropDelegate().performDrop(*event->mimeData());
}

// ---- Look ----

void LeftToolbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPainterPath shape = state_.paintPlate(painter);
    if (isRootDropTarget_) {
        painter.fillPath(shape, blue(0.1));
        QPainterPath outline;
        // The 2-point pen is centred on its path, so an inset of 1 keeps the stroke within the
        // outer 2 points of the widget instead of having half of it clipped.
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.strokePath(outline, QPen(blue(1), 2));
    }
}
