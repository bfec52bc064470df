/*
 * Keeps a panel widget in step with its side's pinned and expanded flags, which live in the UI
 * state. The setters here only write those flags; the UI state's change signals then lead back to
 * openStateChanged(), which rebuilds the content when needed, and to place(). All placing ends in
 * setFrame(), either directly or through the steps of the opening spring. A drag adds a passing
 * translation that the resting frame takes in, and the release hands it to the view to store.
 */
#include "ui/toolbar/SidePanelState.h"

#include "store/StateSaveRequest.h"
#include "store/UIManager.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

SidePanelState::SidePanelState(PanelSide side, QWidget& panel, UIManager& ui,
    AnnotationManager* annotationManager, const Clock& clock, SidePanelContent content)
    : side_(side)
    , panel_(panel)
    , ui_(ui)
    , requestStateSave_(stateSaveRequest(annotationManager))
    , content_(std::move(content))
    , opening_(clock, openingSpring)
{
    panel_.setAttribute(Qt::WA_TranslucentBackground);
    panel_.setAttribute(Qt::WA_Hover);
    panel_.setCursor(Qt::ArrowCursor);
    // The flags as they stand now are the baseline, so a panel made while drawing or already
    // expanded does not take that as a change.
    lastAnnotating_ = ui_.isAnnotating();
    lastExpanded_ = isExpanded();

    switch (side_) {
    case PanelSide::left:
        connect(
            &ui_, &UIManager::isLeftToolbarPinnedChanged, this, &SidePanelState::openStateChanged);
        connect(
            &ui_, &UIManager::isLeftToolbarExpandedChanged, this, &SidePanelState::expandedChanged);
        connect(&ui_, &UIManager::leftToolbarPositionChanged, this, &SidePanelState::place);
        break;
    case PanelSide::right:
        connect(
            &ui_, &UIManager::isRightToolbarPinnedChanged, this, &SidePanelState::openStateChanged);
        connect(&ui_, &UIManager::isRightToolbarExpandedChanged, this,
            &SidePanelState::expandedChanged);
        connect(&ui_, &UIManager::rightToolbarPositionChanged, this, &SidePanelState::place);
        break;
    }
    connect(&ui_, &UIManager::isAnnotatingChanged, this, &SidePanelState::annotatingChanged);
    connect(&opening_, &SpringAnimation::valueChanged, this,
        [this](const QVariant& frame) { setFrame(frame.toRectF()); });
    if (QWidget* parent = panel_.parentWidget())
        parent->installEventFilter(this);
}

SidePanelState::~SidePanelState() = default;

// ---- The side's flags ----

bool SidePanelState::isPinned() const
{
    switch (side_) {
    case PanelSide::left:
        return ui_.isLeftToolbarPinned();
    case PanelSide::right:
        return ui_.isRightToolbarPinned();
    }
    return false; // only a value outside the sides gets here
}

void SidePanelState::setPinned(bool pinned)
{
    switch (side_) {
    case PanelSide::left:
        return ui_.setIsLeftToolbarPinned(pinned);
    case PanelSide::right:
        return ui_.setIsRightToolbarPinned(pinned);
    }
}

bool SidePanelState::isExpanded() const
{
    switch (side_) {
    case PanelSide::left:
        return ui_.isLeftToolbarExpanded();
    case PanelSide::right:
        return ui_.isRightToolbarExpanded();
    }
    return false; // only a value outside the sides gets here
}

void SidePanelState::setExpanded(bool expanded)
{
    switch (side_) {
    case PanelSide::left:
        return ui_.setIsLeftToolbarExpanded(expanded);
    case PanelSide::right:
        return ui_.setIsRightToolbarExpanded(expanded);
    }
}

bool SidePanelState::isOpen() const
{
    return isExpanded() || isPinned();
}

// ---- Open, closed, placed ----

void SidePanelState::build()
{
    // The open state is recorded before the content is made, so later flag changes are compared
    // with what was built. The old pin button is forgotten first, because build() may set a new
    // one through makePinButton().
    builtOpen_ = isOpen();
    pinButton_.clear();
    content_.build();
}

void SidePanelState::openStateChanged()
{
    // Pinning a panel that is already expanded leaves it open, so the content stays and only the
    // pin button and the place are refreshed.
    if (isOpen() != builtOpen_) {
        // The start is read before the rebuild, which could otherwise disturb it; in mid-motion it
        // is the frame reached so far, so a reversal does not jump.
        const QRect from = panel_.geometry();
        build();
        opening_.start(QRectF(from), content_.restingFrame());
    }
    updatePinButton();
    place();
}

void SidePanelState::expandedChanged()
{
    const bool expanded = isExpanded();
    const bool turnedOn = expanded && !lastExpanded_;
    // Updated before anything below can change the flag again, so a nested change is compared with
    // this one.
    lastExpanded_ = expanded;
    openStateChanged();
    if (turnedOn)
        emit expandedTurnedOn();
}

void SidePanelState::annotatingChanged()
{
    const bool annotating = ui_.isAnnotating();
    const bool started = annotating && !lastAnnotating_;
    lastAnnotating_ = annotating;
    // Only the start of drawing collapses the panel; it may be expanded again while drawing goes
    // on.
    if (started && !isPinned())
        setExpanded(false);
}

void SidePanelState::place()
{
    const QRectF frame = content_.restingFrame();
    // A moving frame only gets a new destination. Setting the geometry here would make the panel
    // jump, and the next spring step would move it back onto its path.
    if (opening_.isRunning())
        opening_.setEndValue(frame);
    else
        setFrame(frame);
    emit placed();
    panel_.update();
}

void SidePanelState::setFrame(const QRectF& frame)
{
    // Position and size are rounded separately to the nearest whole number, so x 10.4 and width
    // 200.6 become 10 and 201.
    panel_.setGeometry(QRect(QPoint(int(std::lround(frame.x())), int(std::lround(frame.y()))),
        QSize(int(std::lround(frame.width())), int(std::lround(frame.height())))));
    emit frameMoved();
}

bool SidePanelState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_.parentWidget() && event->type() == QEvent::Resize)
        place();
    // The parent still has to handle its own resize, so the event is never consumed.
    return false;
}

// ---- Hover ----

void SidePanelState::setHovered(bool hovering)
{
    isHovered_ = hovering;
    // Events a busy moment queued behind this one (a stroke begun just off the panel) are judged
    // by whether the pointer is over the interface, so that counts at once.
    if (ui_.isUIHovered() != hovering)
        ui_.setIsUIHovered(hovering);
    // Each report queues its own call with its own value, so an enter followed at once by a leave
    // is applied in that order. The guarded pointer covers the state being destroyed before the
    // call runs.
    QPointer<SidePanelState> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, hovering] {
            if (self)
                self->applyHover(hovering);
        },
        Qt::QueuedConnection);
}

void SidePanelState::applyHover(bool hovering)
{
    emit hoverApplied(hovering);
    // A leave only reaches the signal; the panel stays expanded until something else turns the
    // flag off.
    if (hovering && !isExpanded())
        setExpanded(true);
}

void SidePanelState::hidden()
{
    // Hiding need not bring a leave event, and without this the UI state would go on counting the
    // pointer as over the interface.
    if (isHovered_)
        setHovered(false);
    drag_.cancel();
    dragTranslation_ = QPointF();
}

void SidePanelState::cancelPointer()
{
    drag_.cancel();
    isHovered_ = false;
}

// ---- Dragging the panel ----

void SidePanelState::mousePressed(QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return event.ignore();
    drag_.press(event.globalPosition());
    event.accept();
}

void SidePanelState::mouseMoved(QMouseEvent& event)
{
    event.accept();
    // Moves with no left button held are plain hovering and must not feed the drag.
    if (!(event.buttons() & Qt::LeftButton))
        return;
    const std::optional<QPointF> translation = drag_.move(event.globalPosition());
    if (!translation)
        return;
    dragTranslation_ = *translation;
    place();
}

void SidePanelState::mouseReleased(QMouseEvent& event)
{
    event.accept();
    if (event.button() != Qt::LeftButton)
        return;
    const std::optional<QPointF> translation = drag_.release(event.globalPosition());
    if (!translation)
        return;
    // Cleared before storing, because a changed position can call place() at once through its
    // signal, and the translation would then count twice: 100 dragged by 30 is stored as 130 but
    // would be shown at 160.
    dragTranslation_ = QPointF();
    content_.storeDrag(*translation);
    place();
}

// ---- Parts of the look ----

ToolbarButton* SidePanelState::makePinButton(QWidget* parent)
{
    auto* button = new ToolbarButton(
        [this] {
            // The flag changes first, so the save requested next is asked for with the new value
            // already in the UI state.
            setPinned(!isPinned());
            requestStateSave_();
        },
        QStringLiteral("Pin Toolbar"), std::nullopt, false, VisualAid::icon(QStringLiteral("pin")),
        ToolbarButton::Style {}, parent);
    button->setObjectName(QStringLiteral("pin"));
    pinButton_ = button;
    // The button is made inactive with the plain glyph, so a side that is already pinned needs
    // this to show it.
    updatePinButton();
    return button;
}

void SidePanelState::updatePinButton()
{
    // There is no button between a rebuild and makePinButton(), nor when the content has no pin.
    if (!pinButton_)
        return;
    const bool pinned = isPinned();
    pinButton_->setActive(pinned);
    pinButton_->setVisualAid(
        VisualAid::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin")));
    pinButton_->setGlyphRotation(pinned ? 0 : -90);
}

ToolbarButton* SidePanelState::makeToggleButton(
    const BaseCommand& toggle, const CommandButtonPeers& peers, QWidget* parent)
{
    CommandButtonOptions options;
    // The panel may close under the pointer, which then counts as off the interface.
    options.after = [ui = QPointer<UIManager>(&ui_)] {
        if (ui && ui->isUIHovered())
            ui->setIsUIHovered(false);
    };
    return CommandButton::make(toggle, peers, std::move(options), parent);
}

// The outline comes from the panel's own rectangle, so the painter must use the panel's
// coordinates. Antialiasing stays on for what the caller paints next.
QPainterPath SidePanelState::paintPlate(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(panel_.rect()), cornerRadius, cornerRadius);
    AdaptiveBackground::paint(painter, shape, AdaptiveBackground::colorSchemeOf(panel_.palette()));
    return shape;
}
