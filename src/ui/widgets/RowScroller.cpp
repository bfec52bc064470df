#include "ui/widgets/RowScroller.h"

#include "platform/Clock.h"
#include "ui/widgets/Easing.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

RowScroller::RowScroller(QAbstractItemView& view, const Clock& clock, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
{
    timer_ = new QTimer(this);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, &RowScroller::step);
}

double RowScroller::positionAt(const Glide& glide, double now) const
{
    const double t = (now - glide.start) / glideDuration;
    return glide.from + (glide.to - glide.from) * easeInOut(t);
}

void RowScroller::centre(const QModelIndex& index, bool animated)
{
    if (!index.isValid())
        return;
    QScrollBar* bar = view_.verticalScrollBar();
    const double now = clock_.uptime();
    const bool moved = glide_ && bar->value() != placed_;
    const double from = glide_ && !moved ? positionAt(*glide_, now) : bar->value();
    // The view knows where the row would stand centred; ask it, then put the list back.
    const int noted = bar->value();
    view_.scrollTo(index, QAbstractItemView::PositionAtCenter);
    const int to = bar->value();
    if (animated && glide_ && !moved && glide_->to == to) {
        bar->setValue(noted); // already gliding there
        return;
    }
    stop();
    if (!animated || std::lround(from) == to)
        return;
    bar->setValue(noted);
    glide_ = Glide { from, to, now };
    placed_ = bar->value();
    timer_->start();
}

void RowScroller::step()
{
    if (!glide_)
        return;
    QScrollBar* bar = view_.verticalScrollBar();
    if (bar->value() != placed_) {
        stop(); // the user took over
        return;
    }
    const double now = clock_.uptime();
    bar->setValue(int(std::lround(positionAt(*glide_, now))));
    placed_ = bar->value();
    // Done at the end of its time (allowing for the rounding of the clock's sums), or once the
    // list stands where the glide leads.
    if (now - glide_->start >= glideDuration - 1e-9 || placed_ == glide_->to)
        stop();
}

void RowScroller::stop()
{
    glide_.reset();
    timer_->stop();
}
