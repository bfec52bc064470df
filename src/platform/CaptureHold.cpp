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

CaptureHold& CaptureHold::on(QWindow& window)
{
    CaptureHold* hold = of(window);
    return hold ? *hold : *new CaptureHold(window);
}

bool CaptureHold::begin(QWindow& window)
{
    if (!window.isVisible())
        return false;
    CaptureHold& hold = on(window);
    ++hold.captures_;
    // Shown again by its owner since an earlier hide: the owner wants it shown now.
    hold.keptHidden_ = false;
    if (hold.beforeHide_)
        hold.beforeHide_();
    window.hide();
    return true;
}

void CaptureHold::end(QWindow* window)
{
    CaptureHold* hold = window ? of(*window) : nullptr;
    if (!hold || hold->captures_ == 0 || --hold->captures_ > 0)
        return;
    const bool comesBack = !hold->keptHidden_;
    // A copy: the owner may set its way back again while it shows the window. The owner's ways
    // stay on the window for its next captures; a hold without them goes with its last capture.
    const std::function<void()> showAgain = hold->showAgain_;
    if (!showAgain && !hold->beforeHide_)
        delete hold;
    if (!comesBack)
        return;
    if (showAgain) {
        showAgain();
        return;
    }
    window->show();
    window->raise();
    window->requestActivate();
}

bool CaptureHold::holdsShown(const QWindow& window)
{
    const CaptureHold* hold = of(window);
    return hold && hold->captures_ > 0 && !hold->keptHidden_;
}

void CaptureHold::setShowAgain(QWindow& window, std::function<void()> showAgain)
{
    on(window).showAgain_ = std::move(showAgain);
}

void CaptureHold::setBeforeHide(QWindow& window, std::function<void()> beforeHide)
{
    on(window).beforeHide_ = std::move(beforeHide);
}

void CaptureHold::keepHidden(QWindow& window)
{
    if (CaptureHold* hold = of(window))
        hold->keptHidden_ = true;
}
