/*
 * Shows the floating inspector panel and fills it, while state_ keeps track of opening, hovering
 * and dragging. Pointer events go to state_, which is given functions for the panel's rectangle,
 * for building the content and for storing where a drag ended; its frameMoved signal lays the
 * content out. buildContent() makes the header and the scrolling sections for an open panel and
 * leaves none for a closed one, so the pointers to them can be null. The stored position lives in
 * ui_, and panelRect() works the frame out from it.
 */
#include "ui/inspector/RightToolbarView.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "store/StateSaveRequest.h"
#include "store/UIManager.h"
#include "ui/inspector/RightToolbarGeometry.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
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
        // The line takes column 2 of the 5, which leaves two clear pixels on each side.
        painter.fillRect(QRectF(2, 0, 1, height()), line);
    }
};

// Holds the scrolled column to the width of the panel's viewport: a section that asks for more is
// laid out within it, rather than widening the column and cutting every section at the panel's
// edge.
class ColumnWidthKeeper final : public QObject {
public:
    // The column is also the parent, so the keeper never outlives the widget it refers to, and Qt
    // drops the event filter when the keeper is destroyed. The width is set here too, since a
    // resize event comes only with the next change.
    ColumnWidthKeeper(QWidget& viewport, QWidget& column)
        : QObject(&column)
        , column_(column)
    {
        viewport.installEventFilter(this);
        column_.setMaximumWidth(viewport.width());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // In a viewport 220 wide, a section asking for 260 still gets a column of at most 220. The
        // cast relies on the viewport being the one object this filter is installed on. The event
        // is passed on, so the viewport handles its resize as usual.
        if (event->type() == QEvent::Resize)
            column_.setMaximumWidth(static_cast<QWidget*>(watched)->width());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& column_;
};

} // namespace

// The order of the members matters: the functions handed to state_ use peers_ and ui_, which are
// declared before it, while buildContent() fills pointers declared after it. build() and place()
// therefore wait for the body, where all members exist, and come after the connections so that a
// signal sent meanwhile is heard.
RightToolbarView::RightToolbarView(RightToolbarPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , requestStateSave_(stateSaveRequest(&peers_.sections.annotationManager))
    , ui_(peers_.sections.uiManager)
    , state_(PanelSide::right, *this, *peers_.sections.uiManager,
          &peers_.sections.annotationManager, peers_.clock,
          SidePanelContent {
              [this] { return panelRect(); },
              [this] { buildContent(); },
              [this](QPointF translation) {
                  ui_->setRightToolbarPosition(RightToolbarGeometry::positionAfterDrop(windowSize(),
                      ui_->rightToolbarPosition(), RightToolbarGeometry::toolbarWidth(isOpen()),
                      translation));
              },
          })
{
    setObjectName(QStringLiteral("rightToolbar"));
    connect(&state_, &SidePanelState::expandedTurnedOn, this, &RightToolbarView::expandedTurnedOn);
    connect(&state_, &SidePanelState::frameMoved, this, &RightToolbarView::layoutContent);
    state_.build();
    state_.place();
}

RightToolbarView::~RightToolbarView() = default;

bool RightToolbarView::isOpen() const
{
    return state_.isOpen();
}

QSizeF RightToolbarView::windowSize() const
{
    // The fallback covers two cases, no function given and a function that has no window to
    // report, so callers can pass the result to RightToolbarGeometry without a check of their own.
    const std::optional<QSizeF> size = peers_.windowSize ? peers_.windowSize() : std::nullopt;
    return size.value_or(RightToolbarGeometry::noWindowSize);
}

QRectF RightToolbarView::panelRect() const
{
    // Nothing is cached: the drag translation is added to the reckoning on each call, while the
    // stored position stays as it was until the drag's end is written to ui_.
    return RightToolbarGeometry::panelFrame(
        windowSize(), ui_->rightToolbarPosition(), isOpen(), state_.dragTranslation());
}

ToolbarButton* RightToolbarView::commandButton(const QString& commandId) const
{
    // Null for an id that is not in the map, such as a command that is not registered or one asked
    // for after a closed panel's buildContent() emptied it.
    return commandButtons_.value(commandId);
}

// ---- Content ----

void RightToolbarView::buildContent()
{
    // Hidden at once because deleteLater() acts only back in the event loop, which lets a click on
    // one of the content's own buttons finish first. The pointers are cleared by hand for the same
    // reason: until then they would go on naming the old widgets.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    commandButtons_.clear();
    header_.clear();
    scroll_.clear();
    sections_.clear();
    resetButton_.clear();
    if (!isOpen())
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
    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(
        int(kColumnInset), int(kColumnInset), int(kColumnInset), int(kColumnInset));
    sections_ = new RightToolbarSections(peers_.sections, peers_.sectionBuilders, inner);
    stack->addWidget(sections_);
    // Takes up the spare height below a short list, so the sections stay at the top.
    stack->addStretch(1);
    scroll_->setWidget(inner);
    new ColumnWidthKeeper(*scroll_->viewport(), *inner);
    column->addWidget(scroll_, 1);
    // A child added to a parent that is already visible stays hidden until it is shown.
    content->show();
    layoutContent();
}

QWidget* RightToolbarView::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    // The fixed height is 24 + 8 = 32, and the row's top margin of 8 leaves 24 for the buttons.
    header->setFixedHeight(int(headerHeight + 8));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(int(headerInset), 8, 0, 0);
    row->setSpacing(int(kHeaderSpacing));

    ToolbarButton* pinButton = state_.makePinButton(header);
    resetButton_ = new ToolbarButton(
        [this] { ui_->setRightToolbarPosition(RightToolbarGeometry::defaultPosition); },
        QStringLiteral("Reset toolbar to default position"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("arrow.counterclockwise")), ToolbarButton::Style {}, header);
    resetButton_->setObjectName(QStringLiteral("reset"));
    row->addWidget(pinButton);
    row->addWidget(resetButton_);
    if (ToolbarButton* toggle = makeCommandButton(QString(CommandId::toggleRightToolbar), header))
        row->addWidget(toggle);
    row->addWidget(new HeaderDivider(header));
    if (ToolbarButton* sections = makeCommandButton(QString(CommandId::toggleSections), header))
        row->addWidget(sections);
    row->addStretch(1);
    return header;
}

// Looks the command up and returns null if it is not registered, which buildHeader() takes as a
// button to leave out. A button that is made also goes into commandButtons_, where commandButton()
// finds it until the content is next rebuilt.
ToolbarButton* RightToolbarView::makeCommandButton(const QString& commandId, QWidget* parent)
{
    const InspectorSectionPeers& sections = peers_.sections;
    const CommandRegistry::CommandPointer command = sections.commandRegistry.getCommand(commandId);
    if (!command)
        return nullptr;
    const CommandButtonPeers buttonPeers { .annotationManager = sections.annotationManager,
        .commandRegistry = sections.commandRegistry,
        .keybindings = sections.keybindings };
    ToolbarButton* button = commandId == CommandId::toggleRightToolbar
        ? state_.makeToggleButton(*command, buttonPeers, parent)
        : CommandButton::make(*command, buttonPeers, {}, parent);
    commandButtons_.insert(commandId, button);
    return button;
}

// ---- Open, closed, placed ----

void RightToolbarView::expandedTurnedOn()
{
    // A panel left off screen (the screen got smaller) comes back to its default place.
    if (!RightToolbarGeometry::isPositionAcceptable(windowSize(), ui_->rightToolbarPosition()))
        resetToolbarPosition();
}

void RightToolbarView::resetToolbarPosition()
{
    ui_->setRightToolbarPosition(RightToolbarGeometry::defaultPosition);
    // panelRect() adds the drag translation to the stored position, so a drag still under way
    // would show the panel away from its default place.
    state_.cancelPointer();
    ui_->setIsRightToolbarExpanded(true);
    requestStateSave_();
}

void RightToolbarView::layoutContent()
{
    if (!content_)
        return;
    // The content keeps the open size; the frame clips it while the spring moves.
    const QSizeF window = windowSize();
    // topInset is the content's top margin, so adding it here leaves the full panel height for the
    // header and the scroll area.
    content_->setGeometry(0, 0, int(RightToolbarGeometry::expandedWidth),
        int(std::lround(
            RightToolbarGeometry::panelHeight(window.height()) + RightToolbarGeometry::topInset)));
}

// ---- Pointer and look ----

void RightToolbarView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    state_.setHovered(true);
}

void RightToolbarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    state_.setHovered(false);
}

void RightToolbarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state_.hidden();
}

void RightToolbarView::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler is not called, as it ignores the event and so passes it on to the
    // parent widget.
    state_.mousePressed(*event);
}

void RightToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    state_.mouseMoved(*event);
}

void RightToolbarView::mouseReleaseEvent(QMouseEvent* event)
{
    state_.mouseReleased(*event);
}

void RightToolbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    state_.paintPlate(painter);
}
