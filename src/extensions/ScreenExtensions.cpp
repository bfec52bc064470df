/*
 * Finds the screen under the mouse pointer by testing the pointer's position against the screens'
 * frames in list order.
 */
#include "extensions/ScreenExtensions.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

std::optional<std::size_t> indexOfFrameContaining(
    const QPointF& point, const std::vector<QRectF>& frames)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // QRectF::contains includes every edge; a screen owns only its left and top ones.
        const QRectF frame = frames[i].normalized();
        // With frames spanning 0–1920 and 1920–3840, x = 1920 falls in the second one only.
        if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
            && point.y() < frame.bottom())
            return i;
    }
    return std::nullopt;
}

QScreen* activeScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<QRectF> frames;
    frames.reserve(screens.size());
    // The frames keep the order of the screens, so an index into one list is valid for the other.
    for (const QScreen* screen : screens)
        frames.push_back(QRectF(screen->geometry()));
    const auto index = indexOfFrameContaining(QPointF(QCursor::pos()), frames);
    return index ? screens.at(qsizetype(*index)) : nullptr;
}
