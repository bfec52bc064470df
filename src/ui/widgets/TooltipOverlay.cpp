/*
 * Follows the shared tooltip state: each change signal fades out the widget on show and, when a
 * tooltip is active and its maker returns a widget, builds, measures, places and fades in the next
 * one. The measured size goes back into the state, where placement reads it. A resize of the
 * parent fits the layer to it and places the content again.
 */
#include "ui/widgets/TooltipOverlay.h"

#include "ui/widgets/TooltipState.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {

void fade(QWidget* content, double from, double to, std::function<void()> finished = {})
{
    auto* effect = new QGraphicsOpacityEffect(content);
    effect->setOpacity(from);
    // The widget owns its effect and deletes the one it had, so a fade-out that starts during the
    // fade-in takes over from it.
    content->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", content);
    animation->setDuration(TooltipOverlay::fadeMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (finished)
        QObject::connect(animation, &QPropertyAnimation::finished, content, finished);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

TooltipOverlay::TooltipOverlay(QWidget* parent, TooltipState& state)
    : QWidget(parent)
    , state_(state)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    raise();
    connect(&state_, &TooltipState::activeTooltipChanged, this, &TooltipOverlay::showActiveTooltip);
    // A tooltip set before this layer existed sends no further signal, so it is picked up here.
    showActiveTooltip();
}

bool TooltipOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

void TooltipOverlay::showActiveTooltip()
{
    if (content_)
        fadeOut(content_.data());
    // Forgotten at once, so that the fading widget stays where it is while placeContent() moves
    // only its successor.
    content_ = nullptr;
    const std::optional<ActiveTooltip>& active = state_.activeTooltip();
    if (!active || !active->makeContent)
        return;
    QWidget* made = active->makeContent();
    if (!made)
        return;
    made->setParent(this);
    made->adjustSize();
    content_ = made;
    // Must come before placeContent(), which centres the content by the state's size.
    state_.setTooltipSize(made->size());
    placeContent();
    raise();
    made->show();
    fade(made, 0, 1);
}

void TooltipOverlay::fadeOut(QWidget* content)
{
    // The animation that reports the end is a child of content, so the deletion waits for the
    // event loop.
    fade(content, 1, 0, [content] { content->deleteLater(); });
}

void TooltipOverlay::placeContent()
{
    const std::optional<ActiveTooltip>& active = state_.activeTooltip();
    if (!content_ || !active)
        return;
    const QPointF center = tooltipCenter(active->position, state_.tooltipSize(), size());
    const QSizeF half = state_.tooltipSize() / 2;
    const QPointF topLeft = center - QPointF(half.width(), half.height()) + active->contentOffset;
    content_->move(topLeft.toPoint());
}
