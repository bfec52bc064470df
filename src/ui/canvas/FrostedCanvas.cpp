/*
 * Keeps a shrunken, blurred picture for each area and draws it, clipped to the area's rounded
 * rectangle, in place of the sharp canvas. areas_ and blurred_ run in parallel, index for index,
 * so setAreas() replaces them together. A null picture marks a stale entry: the invalidating
 * methods just drop pictures, and paint() has makeBlurred() make them again once they are needed.
 */
#include "ui/canvas/FrostedCanvas.h"

#include "ui/widgets/BoxBlur.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QRect FrostedCanvas::outerRect(const Area& area)
{
    return area.rect.toAlignedRect();
}

QRegion FrostedCanvas::setAreas(std::vector<Area> areas)
{
    QRegion changed;
    std::vector<Blurred> kept(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // Areas are matched by value, not by index, so a mere change of order keeps the pictures.
        // A new area starts with a null one.
        const auto same = std::find(areas_.begin(), areas_.end(), areas[i]);
        if (same != areas_.end())
            kept[i] = blurred_[std::size_t(same - areas_.begin())];
        else
            changed += outerRect(areas[i]);
    }
    for (const Area& old : areas_) {
        if (std::find(areas.begin(), areas.end(), old) == areas.end())
            changed += outerRect(old);
    }
    // Replaced only now, since both loops above still look things up in the old lists.
    areas_ = std::move(areas);
    blurred_ = std::move(kept);
    return changed;
}

QRegion FrostedCanvas::region() const
{
    QRegion covered;
    for (const Area& area : areas_)
        covered += outerRect(area);
    return covered;
}

QRegion FrostedCanvas::invalidate(const QRegion& changed)
{
    QRegion stale;
    if (changed.isEmpty())
        return stale;
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const QRect outer = outerRect(areas_[i]);
        // With a reach of 36 points, a change 30 points to the left of an area still bleeds into
        // its blur, while one 40 points away does not.
        if (!changed.intersects(outer.adjusted(-reach, -reach, reach, reach)))
            continue;
        blurred_[i].picture = QImage();
        stale += outer;
    }
    return stale;
}

QRegion FrostedCanvas::invalidateAll()
{
    for (Blurred& blurred : blurred_)
        blurred.picture = QImage();
    return region();
}

QImage FrostedCanvas::makeBlurred(
    const Area& area, double devicePixelRatio, const PaintSharp& paintSharp)
{
    ++picturesMade_;
    const QRect outer = outerRect(area).adjusted(-reach, -reach, reach, reach);
    // The sharp picture at one pixel a point: the blur hides any finer detail.
    QImage sharp(outer.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    {
        // This painter lives in a block of its own so that it has finished with the image before
        // the image is scaled.
        QPainter painter(&sharp);
        painter.translate(-outer.topLeft());
        paintSharp(painter, outer);
    }
    // An area of 200 by 100 grows to 272 by 172 with the reach and shrinks to 45 by 28.
    const QSize small(std::max(1, outer.width() / shrink), std::max(1, outer.height() / shrink));
    return boxBlurred(
        sharp.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), blurRadius);
}

void FrostedCanvas::paint(QPainter& painter, const QRegion& region, double devicePixelRatio,
    const PaintSharp& paintSharp)
{
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const Area& area = areas_[i];
        if (!region.intersects(outerRect(area)))
            continue;
        Blurred& blurred = blurred_[i];
        if (blurred.picture.isNull() || blurred.devicePixelRatio != devicePixelRatio) {
            blurred.picture = makeBlurred(area, devicePixelRatio, paintSharp);
            blurred.devicePixelRatio = devicePixelRatio;
        }
        const QRect outer = outerRect(area).adjusted(-reach, -reach, reach, reach);
        QPainterPath plate;
        plate.addRoundedRect(area.rect, area.cornerRadius, area.cornerRadius);
        painter.save();
        // Setting the region replaces the painter's clip, so it comes first and the rounded plate
        // then narrows it.
        painter.setClipRegion(region);
        painter.setClipPath(plate, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Replaced, not blended: the sharp picture must not show through the blur's own
        // translucency.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The picture covers the area grown by the reach, so it is stretched back over that same
        // rectangle; drawn into the bare area it would be squeezed out of place.
        painter.drawImage(QRectF(outer), blurred.picture);
        painter.restore();
    }
}
