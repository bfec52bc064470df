// The record of the chosen cursor, the surfaces that show it and the cache of drawn cursors.

#include "ui/cursors/CustomCursor.h"

#include "ui/cursors/CursorCache.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Enough for every symbol turned a full circle at whole degrees, with room for the rest.
constexpr qint64 kCacheBytes = qint64(64) * 1024 * 1024;

// Function-local, so it is created on first use.
CanvasCursor::Pointer& record()
{
    static CanvasCursor::Pointer cursor;
    return cursor;
}

// Every call first drops widgets that have been destroyed, which is why callers dereference the
// pointers without a check.
std::vector<QPointer<QWidget>>& surfaces()
{
    static std::vector<QPointer<QWidget>> widgets;
    std::erase_if(widgets, [](const QPointer<QWidget>& widget) { return widget.isNull(); });
    return widgets;
}

// Empty until a ratio is set explicitly; the primary screen's ratio applies until then.
std::optional<double>& chosenPixelRatio()
{
    static std::optional<double> ratio;
    return ratio;
}

// The attribute is tested as well because a widget without its own cursor reports an inherited
// one, which could equal the wanted cursor by chance.
void show(QWidget& surface, const CanvasCursor::Pointer& cursor)
{
    const QCursor wanted = cursor ? cursor->toQCursor() : QCursor(Qt::ArrowCursor);
    // The choice runs on every pointer move: the window system hears only of changes.
    if (surface.testAttribute(Qt::WA_SetCursor) && surface.cursor() == wanted)
        return;
    surface.setCursor(wanted);
}

} // namespace

const CanvasCursor::Pointer& CustomCursor::current()
{
    return record();
}

void CustomCursor::setCurrent(CanvasCursor::Pointer cursor)
{
    record() = std::move(cursor);
}

void CustomCursor::clearCurrent()
{
    record().reset();
}

// Leaves the record untouched. A surface that the pointer enters later shows the record, so a
// lasting choice also needs setCurrent().
void CustomCursor::set(const CanvasCursor::Pointer& cursor)
{
    for (const QPointer<QWidget>& surface : surfaces())
        show(*surface, cursor ? cursor : CanvasCursor::arrow());
}

void CustomCursor::addSurface(QWidget& surface)
{
    // Called again on each pointer entry, so a widget already listed is not added twice but still
    // gets its cursor shown.
    std::vector<QPointer<QWidget>>& widgets = surfaces();
    if (std::find(widgets.begin(), widgets.end(), &surface) == widgets.end())
        widgets.emplace_back(&surface);
    show(surface, record());
}

void CustomCursor::removeSurface(QWidget& surface)
{
    std::erase_if(surfaces(),
        [&surface](const QPointer<QWidget>& widget) { return widget.data() == &surface; });
}

void CustomCursor::reapply()
{
    for (const QPointer<QWidget>& surface : surfaces())
        show(*surface, record());
}

CursorCache& CustomCursor::cache()
{
    static CursorCache cursors(cacheCapacity, kCacheBytes);
    return cursors;
}

CustomCursor::LastKeys& CustomCursor::lastKeys()
{
    static LastKeys keys;
    return keys;
}

// An empty last key never equals a key. A match can still return null when the entry has been
// evicted, so the caller must be ready to draw again.
CanvasCursor::Pointer CustomCursor::reusedIfLast(
    const std::optional<QString>& lastKey, const QString& key)
{
    if (lastKey != key)
        return nullptr;
    return cache().find(key);
}

int CustomCursor::cacheSize()
{
    return cache().size();
}

bool CustomCursor::isCached(const QString& key)
{
    return cache().contains(key);
}

double CustomCursor::devicePixelRatio()
{
    if (chosenPixelRatio())
        return *chosenPixelRatio();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void CustomCursor::setDevicePixelRatio(double ratio)
{
    // Rejects NaN, infinities, zero and negatives, leaving the ratio as it was; larger values are
    // capped, so 10 becomes 8.
    if (!std::isfinite(ratio) || ratio <= 0)
        return;
    ratio = std::min(ratio, 8.0);
    // The second test lets a ratio equal to the screen's be recorded the first time, so that it no
    // longer follows the screen.
    if (ratio == devicePixelRatio() && chosenPixelRatio())
        return;
    chosenPixelRatio() = ratio;
    // Pictures drawn for another ratio would show blurred or too large.
    cache().clear();
    lastKeys() = {};
}

// The surfaces stay registered and keep their present cursor until it is next applied.
void CustomCursor::reset()
{
    cache().clear();
    lastKeys() = {};
    record().reset();
    chosenPixelRatio().reset();
}
