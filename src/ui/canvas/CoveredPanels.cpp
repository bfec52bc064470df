/*
 * Cuts the part under the top panel's rounded rectangle out of each lower panel by means of widget
 * masks. track() sets which widgets are watched and makes a first pass; from then on the event
 * filter reruns update() when one of them moves, resizes, shows or hides. update() takes the shape
 * from coveredRegion() and subtracts it from each lower panel.
 */
#include "ui/canvas/CoveredPanels.h"

#include <QEvent>
#include <QPainterPath>
#include <QWidget>

CoveredPanels::CoveredPanels(double cornerRadius, QObject* parent)
    : QObject(parent)
    , cornerRadius_(cornerRadius)
{
}

void CoveredPanels::track(QWidget* top, const QList<QWidget*>& below)
{
    QList<QPointer<QWidget>> kept;
    for (QWidget* panel : below) {
        if (panel && panel != top)
            kept.append(panel);
    }
    // A panel that leaves the list is no longer covered by this one.
    for (const QPointer<QWidget>& old : std::as_const(below_)) {
        // A panel destroyed since the last call reads as null here and has nothing left to undo.
        if (old && !kept.contains(old)) {
            unwatch(old);
            old->clearMask();
        }
    }
    // The old top is unwatched before the new list is watched, so a widget that goes from top to
    // below keeps its filter.
    if (top_ != top) {
        if (top_)
            unwatch(top_);
        top_ = top;
    }
    below_ = kept;
    if (top_)
        watch(top_);
    for (const QPointer<QWidget>& panel : std::as_const(below_))
        watch(panel);
    update();
}

QRegion CoveredPanels::coveredRegion() const
{
    if (!top_ || !top_->isVisible())
        return {};
    QPainterPath shape;
    shape.addRoundedRect(QRectF(top_->geometry()), cornerRadius_, cornerRadius_);
    return QRegion(shape.toFillPolygon().toPolygon());
}

bool CoveredPanels::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CoveredPanels::watch(QWidget* widget)
{
    // Installing twice would not add a second filter, but removes the need to know.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
}

void CoveredPanels::unwatch(QWidget* widget)
{
    widget->removeEventFilter(this);
}

void CoveredPanels::update()
{
    const QRegion covered = coveredRegion();
    for (const QPointer<QWidget>& panel : std::as_const(below_)) {
        if (!panel)
            continue;
        const QRegion hidden = covered.intersected(panel->geometry());
        if (hidden.isEmpty()) {
            if (!panel->mask().isEmpty())
                panel->clearMask();
            continue;
        }
        // Masks are in the panel's own coordinates: a panel at x = 100 that is covered from x =
        // 180 of the parent is cut from x = 80.
        QRegion face = QRegion(panel->rect()) - hidden.translated(-panel->pos());
        // An empty mask would show the whole panel: one covered whole keeps a point off its face.
        if (face.isEmpty())
            face = QRegion(-1, -1, 1, 1);
        if (panel->mask() != face)
            panel->setMask(face);
    }
}
