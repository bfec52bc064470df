/*
 * Paints a small button from a handful of flags and runs a stored action on a left click. The
 * setters change a member and ask for a repaint, and paintEvent() works the look out from the
 * members. The hover flag changes only in setHovered(), which keeps the shared TooltipState in
 * step with it; enter, leave, hide and a new shortcut all go through there. A click is a press and
 * a release joined by isPressed_, which cancelPress() and hiding clear.
 */
#include "ui/widgets/ToolbarButton.h"

#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/TooltipState.h"
#include "ui/widgets/VisualAidView.h"

#include <QEnterEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kHeight = 24;
// Centred in the height of 24, the glyph has 4 free above and below.
constexpr double kGlyphSide = 16;
constexpr double kCornerRadius = 6;

} // namespace

ToolbarButton::ToolbarButton(std::function<void()> action, QString commandName,
    std::optional<Keybinding> keyBinding, bool isActive, VisualAid visualAid, Style style,
    QWidget* parent)
    : QWidget(parent)
    , action_(std::move(action))
    , commandName_(std::move(commandName))
    , keyBinding_(std::move(keyBinding))
    , isActive_(isActive)
    , visualAid_(std::move(visualAid))
    , style_(std::move(style))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // sizeHint() reads style_, which the initialiser list has filled by now.
    setFixedSize(sizeHint());
    setAccessibleName(commandName_);
}

ToolbarButton::~ToolbarButton()
{
    // A button taken away under the pointer takes its tooltip with it.
    if (isHovered_)
        TooltipState::shared().setActiveTooltip(std::nullopt);
}

QColor ToolbarButton::standardActiveHighlight()
{
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.35f);
    return blue;
}

QColor ToolbarButton::standardHoverHighlight()
{
    QColor gray(142, 142, 147);
    gray.setAlphaF(0.2f);
    return gray;
}

void ToolbarButton::setActive(bool active)
{
    if (isActive_ == active)
        return;
    isActive_ = active;
    update();
}

void ToolbarButton::setVisualAid(VisualAid visualAid)
{
    visualAid_ = std::move(visualAid);
    update();
}

void ToolbarButton::setKeyBinding(std::optional<Keybinding> keyBinding)
{
    keyBinding_ = std::move(keyBinding);
    // The tooltip on screen names the new shortcut.
    if (isHovered_) {
        // setHovered() returns early when the flag stays the same, so it goes off and on to build
        // the tooltip anew.
        setHovered(false);
        setHovered(true);
    }
}

QSize ToolbarButton::sizeHint() const
{
    return QSize(int(std::lround(style_.buttonWidth)), int(kHeight));
}

void ToolbarButton::setGlyphRotation(double degrees)
{
    glyphRotation_ = degrees;
    update();
}

// The release that follows finds no press and does not run the action.
void ToolbarButton::cancelPress()
{
    isPressed_ = false;
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(0, 0, style_.buttonWidth, kHeight);
    // Active wins over hovered, so an active button looks the same under the pointer.
    const QColor fill = isActive_ ? style_.activeHighlight
        : isHovered_              ? style_.hoverHighlight
                                  : QColor(Qt::transparent);
    QPainterPath shape;
    shape.addRoundedRect(plate, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);

    const QColor primary
        = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette()));
    QColor secondary = primary;
    secondary.setAlphaF(primary.alphaF() * 0.6f);
    // Text is drawn and done before the painter is turned, so glyphRotation_ has no effect on it.
    if (visualAid_.kind() == VisualAid::Kind::text) {
        QFont font = painter.font();
        font.setPointSizeF(12);
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(plate.adjusted(4, 0, -4, 0), Qt::AlignCenter, *visualAid_.name());
        return;
    }
    const QPointF centre = plate.center();
    // Moving the origin to the centre first makes the glyph turn in place, its square running from
    // -8 to 8 both ways. Rotating first would swing it around the button's top left corner.
    painter.translate(centre);
    painter.rotate(glyphRotation_);
    const QRectF glyph(-kGlyphSide / 2, -kGlyphSide / 2, kGlyphSide, kGlyphSide);
    VisualAidView::paint(painter, visualAid_, glyph, primary, secondary);
}

void ToolbarButton::setHovered(bool hovered)
{
    if (isHovered_ == hovered)
        return;
    isHovered_ = hovered;
    update();
    if (!hovered) {
        TooltipState::shared().setActiveTooltip(std::nullopt);
        return;
    }
    // The button's centre in the coordinates of its window, not of the screen.
    const QPointF anchor = mapTo(window(), QRectF(rect()).center());
    TooltipState::shared().setActiveTooltip(
        CommandTooltip::make(commandName_, keyBinding_, anchor));
}

void ToolbarButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ToolbarButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ToolbarButton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden button hears no leave: the pointer is no longer on it.
    setHovered(false);
    isPressed_ = false;
}

void ToolbarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    isPressed_ = true;
    event->accept();
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    // A press that is dragged off and let go outside the button is not a click.
    const bool clicked = isPressed_ && rect().contains(event->position().toPoint());
    isPressed_ = false;
    event->accept();
    // The action may rebuild the toolbar that holds this button: nothing of it is used after.
    if (clicked && action_)
        action_();
}
