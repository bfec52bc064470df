#include "platform/CaptureHold.h"

#include <QWindow>

CaptureHold::CaptureHold(QWindow& window)
    : QObject(&window)
{
}

CaptureHold* CaptureHold::of(const QWindow& window)
{
    return window.findChild<CaptureHold*>(QString(), Qt::FindDirectChildrenOnly);
}

bool CaptureHold::begin(QWindow& window)
{
    if (!window.isVisible())
        return false;
    CaptureHold* hold = of(window);
    if (!hold)
        hold = new CaptureHold(window);
    ++hold->captures_;
    // Shown again by its owner since an earlier hide: the owner wants it shown now.
    hold->keptHidden_ = false;
    window.hide();
    return true;
}

void CaptureHold::end(QWindow* window)
{
    CaptureHold* hold = window ? of(*window) : nullptr;
    if (!hold || --hold->captures_ > 0)
        return;
    const bool comesBack = !hold->keptHidden_;
    delete hold;
    if (!comesBack)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}

bool CaptureHold::holdsShown(const QWindow& window)
{
    const CaptureHold* hold = of(window);
    return hold && hold->captures_ > 0 && !hold->keptHidden_;
}

void CaptureHold::keepHidden(QWindow& window)
{
    if (CaptureHold* hold = of(window))
        hold->keptHidden_ = true;
}
