/*
 * Runs a toolbar that opens under the pointer, can be pinned open and can be dragged about its
 * parent. UIManager holds the pinned and expanded flags and the stored position; its signals lead
 * here to a rebuild of the row of buttons or to a new placement. The geometry is derived from the
 * row's width, the stored position and the offset of a drag in progress, so the row must be built
 * before the toolbar is placed. An event filter on the row and its children lets a drag begin on a
 * button as well as on the bare plate.
 */
#include "ui/toolbar/BottomToolbarView.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_Tools.h"
#include "commands/KeybindingsSource.h"
#include "extensions/ColorExtensions.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/UIManager.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The two widths bound the position; the open toolbar's real width comes from its row of buttons.
constexpr double kOpenWidth = 600;
constexpr double kCollapsedWidth = 200;
constexpr double kInset = 20;
constexpr double kSpacing = 4;
constexpr double kCornerRadius = BottomToolbarView::cornerRadius;
// Stands in when the peers give no window size, so that the bounds can still be computed.
constexpr QSizeF kFallbackWindow(2000, 1000);
// Marks a divider in the list of command ids.
const QString kDivider = QStringLiteral("divider");
const QString kColorPickId = QString(CommandId::toggleColorPickMode);
const QString kColorCommandPrefix = QStringLiteral("change_color_");

ToolbarButton::Style buttonStyle(double width)
{
    ToolbarButton::Style style;
    style.buttonWidth = width;
    return style;
}

// A line 24 points high between groups of buttons, with 4 points on each side.
class ToolbarDivider final : public QWidget {
public:
    explicit ToolbarDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(9, 24);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line
            = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette()));
        line.setAlphaF(0.25f);
        painter.fillRect(QRectF(4, 0, 1, 24), line);
    }
};

// The dot on the colour-pick button while colour picking is on.
class ColorPickDot final : public QWidget {
public:
    explicit ColorPickDot(QWidget* button)
        : QWidget(button)
    {
        // Clicks pass through the dot to the button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // The place is worked out once, from the size the button has at this moment: the dot's
        // centre lies 8 to the right of and 8 below the button's.
        const QPointF centre = QRectF(button->rect()).center() + QPointF(8, 8);
        setGeometry(int(centre.x() - 3), int(centre.y() - 3), 6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor blue(0, 122, 255);
        blue.setAlphaF(0.6f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawEllipse(QRectF(0, 0, 6, 6));
    }
};

// The pixels a frame covers, its edges rounded, so that an edge that stays put does not jitter.
QRect pixelRect(const QRectF& frame)
{
    const QPoint topLeft(int(std::lround(frame.left())), int(std::lround(frame.top())));
    const QPoint bottomRight(int(std::lround(frame.right())), int(std::lround(frame.bottom())));
    // QRect takes its bottom-right corner as the last pixel inside, hence the 1 taken off. A frame
    // from 10.4 to 30.6 rounds to 10 and 31 and covers pixels 10 to 30, a width of 21.
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

// Gradients are compared through these texts, so two match when they have the same number of
// colours in the same order; stops or angles play no part.
QStringList hexStrings(const std::vector<Color>& colors)
{
    QStringList texts;
    for (const Color& color : colors)
        texts << hexString(color);
    return texts;
}

} // namespace

// The order is the order on screen, left to right, after the pin, reset and toggle buttons. An id
// the registry does not know leaves no gap.
const QStringList& BottomToolbarView::toolbarCommandIds()
{
    static const QStringList ids {
        QString(CommandId::toggleBoardSearch),
        QString(CommandId::toggleCommandPalette),
        kDivider,
        QString(CommandId::changeColorRed),
        QString(CommandId::changeColorBlue),
        QString(CommandId::changeColorGreen),
        QString(CommandId::changeColorYellow),
        QString(CommandId::changeColorOrange),
        QString(CommandId::changeColorPurple),
        QString(CommandId::changeColorWhite),
        QString(CommandId::changeColorBlack),
        QString(CommandId::changeColorGradientDark),
        QString(CommandId::changeColorGradientLight),
        kDivider,
        QString(CommandId::changeToolPen),
        QString(CommandId::changeToolRectangle),
        QString(CommandId::changeToolCircle),
        QString(CommandId::changeToolLine),
        QString(CommandId::changeToolArrow),
        QString(CommandId::changeToolText),
        QString(CommandId::changeToolSnip),
        QString(CommandId::changeToolMove),
        QString(CommandId::changeToolHand),
        kColorPickId,
        QString(CommandId::changeToolCircleFilled),
        QString(CommandId::changeToolRectangleFilled),
        QString(CommandId::changeToolEraser),
        kDivider,
        QString(CommandId::clearAnnotations),
        QString(CommandId::toggleSettings),
        QString(CommandId::toggleWindowVisibility),
        QString(CommandId::toggleKeyboardShortcuts),
        QString(CommandId::toggleUi),
    };
    return ids;
}

BottomToolbarView::BottomToolbarView(BottomToolbarPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , store_(&peers_.annotationManager)
    , ui_(&peers_.uiManager)
    , registry_(peers_.commandRegistry)
    , opening_(peers_.clock, openingSpring)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    // The starting values are read before the signals are connected, so the first change is
    // compared with the real state.
    lastAnnotating_ = ui_->isAnnotating();
    lastFocusToggle_ = ui_->focusToggle();
    lastExpanded_ = ui_->isBottomToolbarExpanded();

    connect(
        ui_, &UIManager::isBottomToolbarPinnedChanged, this, &BottomToolbarView::openStateChanged);
    connect(ui_, &UIManager::isBottomToolbarExpandedChanged, this,
        &BottomToolbarView::openStateChanged);
    connect(ui_, &UIManager::bottomToolbarPositionChanged, this, &BottomToolbarView::place);
    connect(ui_, &UIManager::isAnnotatingChanged, this, &BottomToolbarView::annotatingChanged);
    connect(ui_, &UIManager::focusToggleChanged, this, &BottomToolbarView::focusToggleChanged);
    connect(&opening_, &SpringAnimation::valueChanged, this,
        [this](const QVariant& frame) { setGeometry(pixelRect(frame.toRectF())); });
    // The toolbar is placed relative to its parent, so it watches the parent for resizes.
    if (parent)
        parent->installEventFilter(this);
    // place needs the row's width, so the content comes first.
    buildContent();
    place();
}

BottomToolbarView::~BottomToolbarView()
{
    // Taken away under the pointer: the pointer is no longer over the interface.
    if (isHovered_ && ui_ && ui_->isUIHovered())
        ui_->setIsUIHovered(false);
}

// Pinning keeps the toolbar open even when the expanded flag is cleared.
bool BottomToolbarView::isOpen() const
{
    return ui_->isBottomToolbarExpanded() || ui_->isBottomToolbarPinned();
}

double BottomToolbarView::toolbarHeight() const
{
    return isOpen() ? expandedHeight : collapsedHeight;
}

double BottomToolbarView::toolbarWidth() const
{
    return isOpen() ? kOpenWidth : kCollapsedWidth;
}

// Both the callback and the size it returns may be absent; either case gives the fallback.
QSizeF BottomToolbarView::windowSize() const
{
    if (peers_.windowSize) {
        if (const std::optional<QSizeF> size = peers_.windowSize())
            return *size;
    }
    return kFallbackWindow;
}

// ---- Items ----

void BottomToolbarView::buildContent()
{
    if (row_) {
        row_->hide();
        // A rebuild can start inside a click on one of the row's own buttons: the pin button
        // changes the pinned flag, which leads back here. Deleting the row at once would destroy
        // that button while its handler still runs, so it is hidden now and deleted from the event
        // loop.
        row_->deleteLater();
    }
    items_.clear();
    // Records the state this content was built for; openStateChanged compares against it to decide
    // whether to rebuild.
    builtOpen_ = isOpen();
    builtPinned_ = ui_->isBottomToolbarPinned();

    // The row keeps its own size and is centred in the toolbar, which clips it while the frame
    // springs open around it.
    auto* row = new QWidget(this);
    row_ = row;
    if (!builtOpen_) {
        // A collapsed row is empty and serves to give the toolbar its width, 200 plus the two
        // insets of 20.
        row->setFixedSize(int(kCollapsedWidth), int(collapsedHeight));
    } else {
        auto* items = new QHBoxLayout(row);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(int(kSpacing));
        const bool pinned = builtPinned_;
        pinButton_ = new ToolbarButton(
            [this] {
                ui_->setIsBottomToolbarPinned(!ui_->isBottomToolbarPinned());
                store_->setAppStateNeedsUpdate(true);
            },
            QStringLiteral("Pin Toolbar"), std::nullopt, pinned,
            VisualAid::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin")),
            buttonStyle(24), row);
        // The pin is turned a quarter when the toolbar is not pinned. The glyph and its angle are
        // fixed at build time, which is why a change of the pin rebuilds the row.
        pinButton_->setGlyphRotation(pinned ? 0 : -90);
        resetButton_ = new ToolbarButton([this] { resetToolbarPosition(); },
            QStringLiteral("Reset toolbar to default position"), std::nullopt, false,
            VisualAid::icon(QStringLiteral("arrow.counterclockwise")), buttonStyle(24), row);
        std::vector<QWidget*> widgets { pinButton_, resetButton_ };
        if (const auto toggle = registry_.getCommand(QString(CommandId::toggleBottomToolbar)))
            widgets.push_back(makeToolbarButton(*toggle, row));
        widgets.push_back(makeDivider(row));
        for (const QString& id : toolbarCommandIds()) {
            if (QWidget* item = makeToolbarItem(id, row))
                widgets.push_back(item);
        }
        for (QWidget* widget : widgets) {
            items->addWidget(widget, 0, Qt::AlignVCenter);
            items_.append(widget);
        }
        // The row takes the size its buttons ask for, and restingGeometry adds the insets to that
        // width.
        row->setFixedSize(items->sizeHint());
    }
    row->installEventFilter(this);
    // Runs once the buttons and their own children exist; a widget added to the row later would
    // not be watched, and a drag could not start on it.
    for (QWidget* child : row->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Needed here because a rebuild need not resize the toolbar, and without a resize event
    // nothing else would centre the new row.
    placeRow();
    // Qt does not show a child added to a parent that is already visible.
    row->show();
    update();
}

void BottomToolbarView::placeRow()
{
    // A row wider than the toolbar gets a negative x and is clipped equally on both sides: 800 in
    // a frame of 240 starts at -280.
    if (row_)
        row_->move((width() - row_->width()) / 2, (height() - row_->height()) / 2);
}

QWidget* BottomToolbarView::makeToolbarItem(const QString& id, QWidget* row)
{
    if (id == kDivider)
        return makeDivider(row);
    const CommandRegistry::CommandPointer command = registry_.getCommand(id);
    return command ? makeToolbarButton(*command, row) : nullptr;
}

ToolbarButton* BottomToolbarView::makeToolbarButton(const BaseCommand& command, QWidget* row)
{
    CommandButtonOptions options;
    options.isActive = isCommandActive(command);
    ToolbarButton* button = CommandButton::make(command,
        { .annotationManager = peers_.annotationManager,
            .commandRegistry = registry_,
            .keybindings = peers_.keybindings },
        std::move(options), row);
    if (command.id() == kColorPickId && store_->isInColorPickMode())
        new ColorPickDot(button);
    return button;
}

QWidget* BottomToolbarView::makeDivider(QWidget* row)
{
    return new ToolbarDivider(row);
}

QList<QWidget*> BottomToolbarView::items() const
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& item : items_) {
        if (item)
            widgets.append(item);
    }
    return widgets;
}

// Finds a button by its object name, which must be the command's id. While the toolbar is
// collapsed there are no items, so the result is null.
ToolbarButton* BottomToolbarView::commandButton(const QString& commandId) const
{
    for (const QPointer<QWidget>& item : items_) {
        if (item && item->objectName() == commandId)
            return qobject_cast<ToolbarButton*>(item.data());
    }
    return nullptr;
}

bool BottomToolbarView::isCommandActive(const BaseCommand& command) const
{
    // A tool and its filled form are separate commands, so the fill must agree as well: with a
    // filled rectangle chosen, the outline rectangle's button is not active.
    if (const std::optional<ToolChoice> tool = toolChosenBy(command))
        return store_->currentTool() == tool->tool && store_->isFilled() == tool->isFilled;
    const QString id = command.id();
    if (id == kColorPickId)
        return store_->isInColorPickMode();
    // The colour commands are the ones named for a colour; their glyph is what they set.
    if (!id.startsWith(kColorCommandPrefix))
        return false;
    const std::optional<VisualAid> aid = command.visualAid();
    const ColorStyle& style = store_->currentStyle();
    // The colours are compared as hex text, and a gradient style matches no solid colour command.
    if (aid && aid->colorValue())
        return style.isSolid() && hexString(style.solidColor()) == hexString(*aid->colorValue());
    if (aid && aid->gradientValue()) {
        return style.isGradient()
            && hexStrings(style.gradientValue().colors) == hexStrings(aid->gradientValue()->colors);
    }
    return false;
}

// ---- Open, collapsed and hovered ----

void BottomToolbarView::openStateChanged()
{
    // Serves both the pinned and the expanded signal, so it works out what changed from the
    // remembered values. If a pinned toolbar loses its expanded flag it is still open, and nothing
    // is rebuilt.
    const bool expanded = ui_->isBottomToolbarExpanded();
    const bool expandedNow = expanded && !lastExpanded_;
    lastExpanded_ = expanded;
    if (isOpen() != builtOpen_) {
        // The spring starts from the frame now on screen, even halfway through an earlier spring,
        // so a quick reversal does not jump.
        const QRect from = geometry();
        buildContent();
        // The target is computed after the rebuild, because it depends on the new row's width.
        opening_.start(QRectF(from), QRectF(restingGeometry()));
    } else if (ui_->isBottomToolbarPinned() != builtPinned_) {
        buildContent();
        place();
    }
    // Comes last so that a reset caused here redirects the spring already started, through place.
    if (expandedNow)
        resetWhenPositionInvalid();
}

void BottomToolbarView::annotatingChanged()
{
    const bool annotating = ui_->isAnnotating();
    // Collapses on the change from off to on; a repeated signal while annotating leaves a toolbar
    // opened since then alone.
    const bool started = annotating && !lastAnnotating_;
    lastAnnotating_ = annotating;
    if (started && !ui_->isBottomToolbarPinned())
        ui_->setIsBottomToolbarExpanded(false);
}

void BottomToolbarView::focusToggleChanged()
{
    // What counts is that the value differs from the last one seen, not which value it is.
    if (ui_->focusToggle() == lastFocusToggle_)
        return;
    lastFocusToggle_ = ui_->focusToggle();
    resetWhenPositionInvalid();
}

void BottomToolbarView::resetWhenPositionInvalid()
{
    const QSizeF window = windowSize();
    if (!isPositionValid(ui_->bottomToolbarPosition(), window.width(), window.height()))
        resetToolbarPosition();
}

void BottomToolbarView::handleHover(bool hovering)
{
    // The hover flag belongs to the whole interface, so it is written only when it would change.
    if (ui_->isUIHovered() != hovering)
        ui_->setIsUIHovered(hovering);
    isHovered_ = hovering;
    // The toolbar shows the arrow (its own cursor) while the pointer is on it.
    if (hovering && !ui_->isBottomToolbarExpanded())
        ui_->setIsBottomToolbarExpanded(true);
}

void BottomToolbarView::enterEvent(QEnterEvent* event)
{
    // Moving from the plate onto a button inside it sends the toolbar no leave, so the pointer
    // counts as over it throughout.
    QWidget::enterEvent(event);
    handleHover(true);
}

void BottomToolbarView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    handleHover(false);
}

void BottomToolbarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden toolbar hears no leave.
    if (isHovered_)
        handleHover(false);
    drag_.cancel();
}

// ---- Position ----

double BottomToolbarView::computeX(double windowWidth) const
{
    // x is an offset from the centre of the window, and half is the farthest it may go while
    // keeping the inset. In a window 2000 wide that is (2000 - 600 - 40) / 2 = 680 when open and
    // 880 when collapsed, so an open toolbar stored at 650 and dragged by 100 stops at 680.
    const double half = (windowWidth - toolbarWidth() - 2 * kInset) / 2;
    double x = ui_->bottomToolbarPosition().x() + dragState_.width();
    if (x < -half)
        x = -half;
    if (x >= half)
        x = half;
    return x;
}

double BottomToolbarView::computeY(double windowHeight) const
{
    const double y = ui_->bottomToolbarPosition().y() + dragState_.height();
    // y is an offset from the bottom edge, negative upwards: 0 rests on the bottom and top touches
    // the upper edge.
    const double top = toolbarHeight() - windowHeight;
    if (isOpen())
        return std::min(std::max(y, top), 0.0);
    // A collapsed toolbar snaps to the nearer edge. In a window 1000 high, -400 goes to the
    // bottom, while -600, and -500 exactly, go to the top.
    return y > -windowHeight / 2 ? 0.0 : top;
}

bool BottomToolbarView::isPositionValid(
    QPointF position, double windowWidth, double windowHeight) const
{
    // The sideways range is looser than the one computeX keeps, which pulls such positions back in
    // anyway. For an open toolbar in a window 2000 wide the margin is 780, so x may run from -880
    // to 780.
    const double margin = (windowWidth - toolbarWidth() - 2 * kInset) / 2 + 100;
    return position.x() >= -100 - margin && position.x() <= margin
        && position.y() >= toolbarHeight() - windowHeight && position.y() <= 0;
}

void BottomToolbarView::resetToolbarPosition()
{
    // Centred and 100 above the bottom edge.
    ui_->setBottomToolbarPosition(QPointF(0, -100));
    drag_.cancel();
    isHovered_ = false;
    // The stored height takes effect in an open toolbar; a collapsed one would snap to the bottom
    // edge instead.
    ui_->setIsBottomToolbarExpanded(true);
    store_->setAppStateNeedsUpdate(true);
}

QRect BottomToolbarView::restingGeometry() const
{
    const QWidget* area = parentWidget();
    const QSize size(row_ ? row_->width() + int(2 * kInset) : 0, int(toolbarHeight()));
    // Without a parent there is nothing to place against, so the toolbar stays where it is and
    // only its size changes.
    if (!area)
        return QRect(pos(), size);
    const QSizeF window = windowSize();
    // The offsets are bounded by the window's size but applied to the parent's. With a parent 2000
    // wide, a row of 800 and no offset, x is (2000 - 840) / 2 = 580.
    const double x = (area->width() - size.width()) / 2.0 + computeX(window.width());
    const double y = area->height() - size.height() + computeY(window.height());
    return QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size);
}

void BottomToolbarView::place()
{
    // A frame on its way keeps going, towards the new place.
    if (opening_.isRunning())
        opening_.setEndValue(QRectF(restingGeometry()));
    else
        setGeometry(restingGeometry());
}

// ---- Dragging ----

void BottomToolbarView::pressAt(QPointF globalPoint, ToolbarButton* button)
{
    drag_.press(globalPoint);
    // Null when the press did not land on a button.
    pressedButton_ = button;
}

bool BottomToolbarView::dragTo(QPointF globalPoint)
{
    // Read before the move, which may be what turns the press into a drag; the button's press is
    // thus cancelled once, at that turn.
    const bool wasDragging = drag_.isDragging();
    const std::optional<QPointF> translation = drag_.move(globalPoint);
    if (!translation)
        return false;
    // A press that became a drag clicks nothing.
    if (!wasDragging && pressedButton_)
        pressedButton_->cancelPress();
    // The translation replaces the last one instead of adding to it, and the stored position stays
    // as it was until the release.
    dragState_ = QSizeF(translation->x(), translation->y());
    place();
    return true;
}

bool BottomToolbarView::releaseAt(QPointF globalPoint)
{
    const std::optional<QPointF> translation = drag_.release(globalPoint);
    pressedButton_.clear();
    if (!translation)
        return false;
    const QSizeF window = windowSize();
    const double half = (window.width() - toolbarWidth() - 2 * kInset) / 2;
    const QPointF stored = ui_->bottomToolbarPosition();
    // The sum is bounded before it is stored, so dragging far past an edge leaves no hidden
    // distance to drag back: 600 plus 200 is kept as 680 in a window 2000 wide.
    const double x = std::min(std::max(stored.x() + translation->x(), -half), half);
    const double y
        = std::min(std::max(stored.y() + translation->y(), toolbarHeight() - window.height()), 0.0);
    // Cleared before the position is stored, because that signal places the toolbar at once and
    // would count the drag twice: a drag of 50 from 100 would show at 200 instead of 150.
    dragState_ = QSizeF(0, 0);
    ui_->setBottomToolbarPosition(QPointF(x, y));
    // Placed outright, so the toolbar settles even if the bounded position equals the one already
    // stored.
    place();
    return true;
}

// These three handlers serve presses on the plate itself, such as the insets beside the row;
// presses on the row and its children come through eventFilter.
void BottomToolbarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    pressAt(event->globalPosition(), nullptr);
    event->accept();
}

void BottomToolbarView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->globalPosition());
    event->accept();
}

void BottomToolbarView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(event->globalPosition());
    event->accept();
}

bool BottomToolbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        // The parent is merely observed, and its events go on to it untouched.
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget))
        return false;
    // Presses on a button stay the button's unless they become a drag; presses anywhere else in
    // the toolbar belong to the drag alone. Qt hands a widget the second press of a quick second
    // click as the double-click event alone: it is a press here too.
    auto* button = qobject_cast<ToolbarButton*>(widget);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressAt(mouse->globalPosition(), button);
        // Returning true keeps the event from the widget. A button receives its press, since the
        // click may still turn out to be a plain one.
        return button == nullptr;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // A button sees moves until the drag begins, then none.
        return dragTo(mouse->globalPosition()) || button == nullptr;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The release that ends a drag is withheld from the button; a plain click's release
        // reaches it.
        return releaseAt(mouse->globalPosition()) || button == nullptr;
    }
    default:
        return false;
    }
}

void BottomToolbarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each step of the opening spring resizes the toolbar, and this keeps the row centred in the
    // growing frame.
    placeRow();
}

void BottomToolbarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    // The widget's background is translucent, so the corners outside this rounded plate stay
    // see-through.
    plate.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    AdaptiveBackground::paint(painter, plate, AdaptiveBackground::colorSchemeOf(palette()));
}
