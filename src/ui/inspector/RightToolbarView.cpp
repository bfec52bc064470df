#include "ui/inspector/RightToolbarView.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "store/AnnotationManager.h"
#include "store/UIManager.h"
#include "ui/inspector/RightToolbarGeometry.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kHeaderSpacing = 4;
constexpr double kScrollInset = 4;
constexpr double kColumnInset = 8;

// The short vertical line between the header's buttons.
class HeaderDivider final : public QWidget {
public:
    explicit HeaderDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line
            = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette()));
        line.setAlphaF(0.2f);
        painter.fillRect(QRectF(2, 0, 1, height()), line);
    }
};

} // namespace

RightToolbarView::RightToolbarView(RightToolbarPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , store_(peers_.sections.annotationManager)
    , ui_(peers_.sections.uiManager)
    , opening_(*peers_.clock, openingSpring)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("rightToolbar"));
    lastAnnotating_ = ui_->isAnnotating();
    lastExpanded_ = ui_->isRightToolbarExpanded();

    connect(
        ui_, &UIManager::isRightToolbarPinnedChanged, this, &RightToolbarView::openStateChanged);
    connect(
        ui_, &UIManager::isRightToolbarExpandedChanged, this, &RightToolbarView::expandedChanged);
    connect(ui_, &UIManager::rightToolbarPositionChanged, this, &RightToolbarView::place);
    connect(ui_, &UIManager::isAnnotatingChanged, this, &RightToolbarView::annotatingChanged);
    connect(&opening_, &SpringAnimation::valueChanged, this,
        [this](const QVariant& frame) { setFrame(frame.toRectF()); });
    if (parent)
        parent->installEventFilter(this);
    buildContent();
    place();
}

RightToolbarView::~RightToolbarView() = default;

bool RightToolbarView::isOpen() const
{
    return ui_->isRightToolbarExpanded() || ui_->isRightToolbarPinned();
}

QSizeF RightToolbarView::windowSize() const
{
    const std::optional<QSizeF> size = peers_.windowSize ? peers_.windowSize() : std::nullopt;
    return size.value_or(RightToolbarGeometry::noWindowSize);
}

QRectF RightToolbarView::panelRect() const
{
    return RightToolbarGeometry::panelFrame(
        windowSize(), ui_->rightToolbarPosition(), isOpen(), dragState_);
}

ToolbarButton* RightToolbarView::commandButton(const QString& commandId) const
{
    return commandButtons_.value(commandId);
}

// ---- Content ----

void RightToolbarView::buildContent()
{
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    builtOpen_ = isOpen();
    commandButtons_.clear();
    header_.clear();
    scroll_.clear();
    sections_.clear();
    pinButton_.clear();
    resetButton_.clear();
    if (!builtOpen_)
        return;
    auto* content = new QWidget(this);
    content_ = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, int(RightToolbarGeometry::topInset), 0, 0);
    column->setSpacing(0);
    header_ = buildHeader(content);
    column->addWidget(header_);

    scroll_ = new QScrollArea(content);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Keys stay the canvas's, also when the overlay is activated.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setContentsMargins(int(kScrollInset), 0, 0, 0);
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(
        int(kColumnInset), int(kColumnInset), int(kColumnInset), int(kColumnInset));
    sections_ = new RightToolbarSections(peers_.sections, peers_.sectionBuilders, inner);
    stack->addWidget(sections_);
    stack->addStretch(1);
    scroll_->setWidget(inner);
    column->addWidget(scroll_, 1);
    content->show();
    layoutContent();
}

QWidget* RightToolbarView::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setFixedHeight(int(headerHeight + 8));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(int(headerInset), 8, 0, 0);
    row->setSpacing(int(kHeaderSpacing));

    pinButton_ = new ToolbarButton(
        [this] {
            ui_->setIsRightToolbarPinned(!ui_->isRightToolbarPinned());
            if (store_)
                store_->setAppStateNeedsUpdate(true);
        },
        QStringLiteral("Pin Toolbar"), std::nullopt, false, VisualAid::icon(QStringLiteral("pin")),
        ToolbarButton::Style {}, header);
    pinButton_->setObjectName(QStringLiteral("pin"));
    updatePinButton();
    resetButton_ = new ToolbarButton(
        [this] { ui_->setRightToolbarPosition(RightToolbarGeometry::defaultPosition); },
        QStringLiteral("Reset toolbar to default position"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("arrow.counterclockwise")), ToolbarButton::Style {}, header);
    resetButton_->setObjectName(QStringLiteral("reset"));
    row->addWidget(pinButton_);
    row->addWidget(resetButton_);
    if (ToolbarButton* toggle = makeCommandButton(QStringLiteral("toggle_right_toolbar"), header))
        row->addWidget(toggle);
    row->addWidget(new HeaderDivider(header));
    if (ToolbarButton* sections = makeCommandButton(QStringLiteral("toggle_sections"), header))
        row->addWidget(sections);
    row->addStretch(1);
    return header;
}

ToolbarButton* RightToolbarView::makeCommandButton(const QString& commandId, QWidget* parent)
{
    const CommandRegistry* registry = peers_.sections.commandRegistry;
    const CommandRegistry::CommandPointer command = registry->getCommand(commandId);
    if (!command)
        return nullptr;
    const VisualAid aid = CommandButton::visualAidOf(*command);
    ToolbarButton::Style style;
    style.buttonWidth = CommandButton::widthFor(aid);
    const bool leavesHover = commandId == QLatin1String("toggle_right_toolbar");
    auto* button = new ToolbarButton(
        [store = store_, ui = ui_, registry, commandId, leavesHover] {
            if (store)
                CommandHelper::execute(commandId, *store, *registry);
            // The pointer no longer counts as over the interface.
            if (leavesHover && ui && ui->isUIHovered())
                ui->setIsUIHovered(false);
        },
        command->name(), CommandButton::shortcutOf(*command, peers_.sections.keybindings), false,
        aid, style, parent);
    button->setObjectName(commandId);
    commandButtons_.insert(commandId, button);
    return button;
}

void RightToolbarView::updatePinButton()
{
    if (!pinButton_)
        return;
    const bool pinned = ui_->isRightToolbarPinned();
    pinButton_->setActive(pinned);
    pinButton_->setVisualAid(
        VisualAid::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin")));
    pinButton_->setGlyphRotation(pinned ? 0 : -90);
}

// ---- Open, closed, placed ----

void RightToolbarView::openStateChanged()
{
    if (isOpen() != builtOpen_) {
        const QRect from = geometry();
        buildContent();
        opening_.start(QRectF(from), panelRect());
    }
    updatePinButton();
    place();
}

void RightToolbarView::expandedChanged()
{
    const bool expanded = ui_->isRightToolbarExpanded();
    const bool opened = expanded && !lastExpanded_;
    lastExpanded_ = expanded;
    openStateChanged();
    // A panel left off screen (the screen got smaller) comes back to its default place.
    if (opened
        && !RightToolbarGeometry::isPositionAcceptable(windowSize(), ui_->rightToolbarPosition()))
        resetToolbarPosition();
}

void RightToolbarView::resetToolbarPosition()
{
    ui_->setRightToolbarPosition(RightToolbarGeometry::defaultPosition);
    drag_.cancel();
    isHovered_ = false;
    ui_->setIsRightToolbarExpanded(true);
    if (store_)
        store_->setAppStateNeedsUpdate(true);
}

void RightToolbarView::annotatingChanged()
{
    const bool annotating = ui_->isAnnotating();
    const bool started = annotating && !lastAnnotating_;
    lastAnnotating_ = annotating;
    if (started && !ui_->isRightToolbarPinned())
        ui_->setIsRightToolbarExpanded(false);
}

void RightToolbarView::place()
{
    const QRectF panel = panelRect();
    // A frame on its way keeps going, towards the new place.
    if (opening_.isRunning())
        opening_.setEndValue(panel);
    else
        setFrame(panel);
    update();
}

void RightToolbarView::setFrame(const QRectF& frame)
{
    setGeometry(QRect(QPoint(int(std::lround(frame.x())), int(std::lround(frame.y()))),
        QSize(int(std::lround(frame.width())), int(std::lround(frame.height())))));
    layoutContent();
}

void RightToolbarView::layoutContent()
{
    if (!content_)
        return;
    // The content keeps the open size; the frame clips it while the spring moves.
    const QSizeF window = windowSize();
    content_->setGeometry(0, 0, int(RightToolbarGeometry::expandedWidth),
        int(std::lround(
            RightToolbarGeometry::panelHeight(window.height()) + RightToolbarGeometry::topInset)));
}

// ---- Hover ----

void RightToolbarView::handleHover(bool hovering)
{
    // Whether the pointer is over the interface counts at once: events a busy moment queued
    // behind this one (a stroke begun just off the panel) are judged by it. Opening the panel
    // waits for the next turn, outside the event that reported it.
    if (ui_->isUIHovered() != hovering)
        ui_->setIsUIHovered(hovering);
    isHovered_ = hovering;
    QPointer<RightToolbarView> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, hovering] {
            if (self)
                self->applyHover(hovering);
        },
        Qt::QueuedConnection);
}

void RightToolbarView::applyHover(bool hovering)
{
    if (hovering && !ui_->isRightToolbarExpanded())
        ui_->setIsRightToolbarExpanded(true);
}

void RightToolbarView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    handleHover(true);
}

void RightToolbarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    handleHover(false);
}

void RightToolbarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (isHovered_)
        handleHover(false);
    drag_.cancel();
    dragState_ = QPointF();
}

// ---- Dragging the panel ----

void RightToolbarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    drag_.press(event->globalPosition());
    event->accept();
}

void RightToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const std::optional<QPointF> translation = drag_.move(event->globalPosition());
    if (!translation)
        return;
    dragState_ = *translation;
    place();
}

void RightToolbarView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<QPointF> translation = drag_.release(event->globalPosition());
    if (!translation)
        return;
    dragState_ = QPointF();
    ui_->setRightToolbarPosition(RightToolbarGeometry::positionAfterDrop(windowSize(),
        ui_->rightToolbarPosition(), RightToolbarGeometry::toolbarWidth(isOpen()), *translation));
    place();
}

// ---- Look ----

bool RightToolbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void RightToolbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(palette()));
}
