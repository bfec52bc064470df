#include "ui/toolbar/LeftToolbarView.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "models/BaseCommand.h"
#include "platform/NotificationCenter.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"
#include "ui/layers/LayersExplorerView.h"
#include "ui/layers/SidebarRenaming.h"
#include "ui/layers/ToolbarDropDelegate.h"
#include "ui/toolbar/ExplorerDivider.h"
#include "ui/toolbar/ResizeHandle.h"
#include "ui/widgets/AdaptiveBackground.h"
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

LeftToolbarView::LeftToolbarView(LeftToolbarPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , store_(peers_.annotationManager)
    , ui_(peers_.uiManager)
    , opening_(*peers_.clock, openingSpring)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("leftToolbar"));

    // A sidebar never placed goes 20 points in from the window's left edge.
    if (peers_.clock)
        dropSteps_ = std::make_unique<DelayedSteps>(*peers_.clock);
    lastAnnotating_ = ui_->isAnnotating();

    for (auto changed :
        { &UIManager::isLeftToolbarPinnedChanged, &UIManager::isLeftToolbarExpandedChanged }) {
        connect(ui_, changed, this, [this] {
            if (isExpanded() != builtExpanded_) {
                const QRect from = geometry();
                buildContent();
                opening_.start(QRectF(from), panelRect());
            }
            updatePinButton();
            place();
        });
    }
    connect(ui_, &UIManager::leftToolbarPositionChanged, this, &LeftToolbarView::place);
    connect(ui_, &UIManager::leftToolbarWidthChanged, this, &LeftToolbarView::place);
    connect(ui_, &UIManager::isAnnotatingChanged, this, &LeftToolbarView::annotatingChanged);
    connect(
        ui_, &UIManager::renamingStateChanged, this, &LeftToolbarView::handleRenamingStateChange);
    connect(&opening_, &SpringAnimation::valueChanged, this,
        [this](const QVariant& frame) { setFrame(frame.toRectF()); });
    if (parent)
        parent->installEventFilter(this);
    buildContent();
    place();
}

LeftToolbarView::~LeftToolbarView() = default;

std::optional<QSizeF> LeftToolbarView::windowSize() const
{
    return peers_.windowSize ? peers_.windowSize() : std::nullopt;
}

bool LeftToolbarView::isExpanded() const
{
    return ui_->isLeftToolbarExpanded() || ui_->isLeftToolbarPinned();
}

SidebarGeometry LeftToolbarView::geometryNow() const
{
    return SidebarGeometry(
        windowSize(), ui_->leftToolbarWidth(), ui_->leftToolbarPosition(), isExpanded());
}

QRectF LeftToolbarView::panelRect() const
{
    const SidebarGeometry geometry = geometryNow();
    const QPointF topLeft = geometry.panelTopLeft(QPointF(dragState_.width(), dragState_.height()));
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

void LeftToolbarView::setBoardExplorerRatio(double ratio)
{
    boardExplorerRatio_ = ratio;
    layoutContent();
}

// ---- Content ----

void LeftToolbarView::buildContent()
{
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    builtExpanded_ = isExpanded();
    pinButton_.clear();
    resetButton_.clear();
    toggleButton_.clear();
    if (!builtExpanded_)
        return;
    auto* content = new QWidget(this);
    content_ = content;
    buildHeader();

    const SidebarGeometry geometry = geometryNow();
    if (peers_.boardExplorer)
        boardPane_
            = peers_.boardExplorer(content, geometry.explorerHeights(boardExplorerRatio_).board);
    if (!boardPane_)
        boardPane_ = new QWidget(content);
    divider_ = new ExplorerDivider(
        *ui_, [this] { return boardExplorerRatio_; },
        [this](double ratio) { setBoardExplorerRatio(ratio); }, geometry.contentHeight(), content);

    LayersExplorerViewPeers layers;
    layers.controller.annotationManager = store_;
    layers.controller.uiManager = ui_;
    layers.controller.leftToolbarManager = peers_.leftToolbarManager;
    layers.controller.commandRegistry = peers_.commandRegistry;
    layers.controller.clock = peers_.clock;
    layers.keybindings = peers_.keybindings;
    layersExplorer_ = new LayersExplorerView(std::move(layers), content);

    resizeHandle_ = new ResizeHandle([this] { return ui_->leftToolbarWidth(); },
        [this](double width) { ui_->setLeftToolbarWidth(width); }, content);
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

    pinButton_ = new ToolbarButton(
        [this] {
            ui_->setIsLeftToolbarPinned(!ui_->isLeftToolbarPinned());
            if (store_)
                store_->setAppStateNeedsUpdate(true);
        },
        QStringLiteral("Pin Toolbar"), std::nullopt, false, VisualAid::icon(QStringLiteral("pin")),
        ToolbarButton::Style {}, header);
    pinButton_->setObjectName(QStringLiteral("pin"));
    updatePinButton();
    resetButton_ = new ToolbarButton([this] { resetPosition(); },
        QStringLiteral("Reset toolbar to default position and size"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("arrow.counterclockwise")), ToolbarButton::Style {}, header);
    resetButton_->setObjectName(QStringLiteral("reset"));
    row->addWidget(pinButton_);
    row->addWidget(resetButton_);
    if (const auto toggle
        = peers_.commandRegistry->getCommand(QStringLiteral("toggle_left_toolbar"))) {
        const VisualAid aid = CommandButton::visualAidOf(*toggle);
        ToolbarButton::Style style;
        style.buttonWidth = CommandButton::widthFor(aid);
        const CommandRegistry* registry = peers_.commandRegistry;
        toggleButton_ = new ToolbarButton(
            [store = store_, ui = ui_, registry] {
                if (store)
                    CommandHelper::execute(
                        QStringLiteral("toggle_left_toolbar"), *store, *registry);
                // The pointer no longer counts as over the interface.
                if (ui && ui->isUIHovered())
                    ui->setIsUIHovered(false);
            },
            toggle->name(), CommandButton::shortcutOf(*toggle, peers_.keybindings), false, aid,
            style, header);
        toggleButton_->setObjectName(toggle->id());
        row->addWidget(toggleButton_);
    }
    row->addStretch(1);
}

void LeftToolbarView::updatePinButton()
{
    if (!pinButton_)
        return;
    const bool pinned = ui_->isLeftToolbarPinned();
    pinButton_->setActive(pinned);
    pinButton_->setVisualAid(
        VisualAid::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin")));
    pinButton_->setGlyphRotation(pinned ? 0 : -90);
}

void LeftToolbarView::place()
{
    const QRectF panel = panelRect();
    // A frame on its way keeps going, towards the new place.
    if (opening_.isRunning())
        opening_.setEndValue(panel);
    else
        setFrame(panel);
    layoutContent();
    update();
}

void LeftToolbarView::setFrame(const QRectF& frame)
{
    setGeometry(QRect(QPoint(int(std::lround(frame.x())), int(std::lround(frame.y()))),
        QSize(int(std::lround(frame.width())), int(std::lround(frame.height())))));
}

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
    double y = std::max(0.0, (height - stack) / 2);
    const auto put = [&](QWidget* widget, double h) {
        if (widget)
            widget->setGeometry(0, int(std::lround(y)), int(std::lround(columnWidth)),
                int(std::lround(y + h)) - int(std::lround(y)));
        y += h;
    };
    put(header_, headerHeight);
    put(boardPane_, split.board);
    if (divider_)
        divider_->setAvailableHeight(geometry.contentHeight());
    put(divider_, ExplorerDivider::height);
    put(layersExplorer_, split.layers);
    if (resizeHandle_)
        resizeHandle_->setGeometry(int(std::lround(columnWidth)), 0, int(ResizeHandle::handleWidth),
            int(std::lround(height)));
}

void LeftToolbarView::resetPosition()
{
    ui_->setLeftToolbarPosition(geometryNow().resetPosition());
    ui_->setLeftToolbarWidth(SidebarGeometry::defaultWidth);
    setBoardExplorerRatio(SidebarGeometry::defaultRatio);
}

// ---- Hover, drawing, renaming ----

void LeftToolbarView::handleHoverState(bool hovering)
{
    // Whether the pointer is over the interface counts at once: events a busy moment queued
    // behind this one (a stroke begun just off the sidebar) are judged by it. The rest is
    // handled on the next turn, not inside the event that reported it.
    if (ui_->isUIHovered() != hovering)
        ui_->setIsUIHovered(hovering);
    QPointer<LeftToolbarView> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, hovering] {
            if (self)
                self->applyHover(hovering);
        },
        Qt::QueuedConnection);
}

void LeftToolbarView::applyHover(bool hovering)
{
    if (peers_.leftToolbarManager)
        peers_.leftToolbarManager->setIsHovered(hovering);
    if (hovering && !ui_->isLeftToolbarExpanded())
        ui_->setIsLeftToolbarExpanded(true);
}

void LeftToolbarView::annotatingChanged()
{
    const bool annotating = ui_->isAnnotating();
    const bool started = annotating && !lastAnnotating_;
    lastAnnotating_ = annotating;
    if (started && !ui_->isLeftToolbarPinned())
        ui_->setIsLeftToolbarExpanded(false);
}

void LeftToolbarView::handleRenamingStateChange()
{
    if (peers_.boardManager)
        ::handleRenamingStateChange(ui_->renamingState(), peers_.boardManager->boards(), *ui_);
}

void LeftToolbarView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    isHovered_ = true;
    handleHoverState(true);
}

void LeftToolbarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    isHovered_ = false;
    handleHoverState(false);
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
    if (isHovered_) {
        isHovered_ = false;
        handleHoverState(false);
    }
    drag_.cancel();
    dragState_ = QSizeF(0, 0);
}

// ---- Dragging the panel ----

void LeftToolbarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    drag_.press(event->globalPosition());
    event->accept();
}

void LeftToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const std::optional<QPointF> translation = drag_.move(event->globalPosition());
    if (!translation)
        return;
    dragState_ = QSizeF(translation->x(), translation->y());
    place();
}

void LeftToolbarView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<QPointF> translation = drag_.release(event->globalPosition());
    if (!translation)
        return;
    dragState_ = QSizeF(0, 0);
    ui_->setLeftToolbarPosition(geometryNow().positionAfterDrag(*translation));
    place();
}

// ---- Drops on the free area ----

void LeftToolbarView::setRootDropTarget(bool target)
{
    if (isRootDropTarget_ == target)
        return;
    isRootDropTarget_ = target;
    update();
}

ToolbarDropDelegate LeftToolbarView::dropDelegate()
{
    ToolbarDropPeers peers;
    peers.boardManager = peers_.boardManager;
    peers.commandRegistry = peers_.commandRegistry;
    peers.annotationManager = store_;
    peers.uiManager = ui_;
    peers.steps = dropSteps_.get();
    return ToolbarDropDelegate(peers, [this](bool target) { setRootDropTarget(target); });
}

bool LeftToolbarView::takesDrops() const
{
    return isExpanded() && dropSteps_ && peers_.boardManager;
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
    if (!takesDrops() || !ToolbarDropDelegate::validateDrop(*event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
}

void LeftToolbarView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    if (takesDrops())
        dropDelegate().dropExited();
    else
        setRootDropTarget(false);
}

void LeftToolbarView::dropEvent(QDropEvent* event)
{
    if (!takesDrops() || !ToolbarDropDelegate::validateDrop(*event->mimeData())) {
        setRootDropTarget(false);
        return event->ignore();
    }
    event->acceptProposedAction();
    dropDelegate().performDrop(*event->mimeData());
}

// ---- Look ----

bool LeftToolbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    return false;
}

void LeftToolbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(palette()));
    if (isRootDropTarget_) {
        painter.fillPath(shape, blue(0.1));
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.strokePath(outline, QPen(blue(1), 2));
    }
}
