#include "ui/canvas/PanelPlates.h"

#include <QEvent>
#include <QWidget>

void PanelPlates::track(const QList<Panel>& panels)
{
    for (const Watched& old : std::as_const(panels_)) {
        if (old.widget)
            old.widget->removeEventFilter(this);
    }
    panels_.clear();
    for (const Panel& panel : panels) {
        if (!panel.widget)
            continue;
        panel.widget->installEventFilter(this);
        panels_.append({ panel.widget, panel.cornerRadius });
    }
    emit changed();
}

QList<PanelPlates::Plate> PanelPlates::plates() const
{
    QList<Plate> plates;
    for (const Watched& panel : panels_) {
        // Shown within its window: the window's own hide takes no plate away, so the plates
        // (and the blurred pictures made for them) are there again at once when it shows.
        if (panel.widget && panel.widget->isVisibleTo(panel.widget->window()))
            plates.append({ QRectF(panel.widget->geometry()), panel.cornerRadius });
    }
    return plates;
}

bool PanelPlates::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Destroy:
        emit changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
