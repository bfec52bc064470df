#pragma once

#include <QImage>
#include <QRectF>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

// The canvas's own picture under the overlay's panels, blurred: a panel's translucent plate
// lies over it, so what the canvas draws there (a board's large text, strokes, pictures) shows
// as soft colour, never as shapes that compete with the panel's own text. Each area's blurred
// picture is made from the sharp one (shrunk, box-blurred, drawn enlarged) and kept until the
// canvas picture changes within its reach or the area moves or resizes. Main thread.
class FrostedCanvas {
public:
    // A panel's plate in view coordinates.
    struct Area {
        QRectF rect;
        double cornerRadius = 0;
        bool operator==(const Area&) const = default;
    };
    // How much the picture is shrunk before it is blurred, and the blur's radius in shrunk
    // pixels: together a blur of about 20 points.
    static constexpr int shrink = 6;
    static constexpr int blurRadius = 2;
    // How far beyond an area the sharp picture reaches into its blurred one, in points.
    static constexpr int reach = 3 * shrink * blurRadius;

    // Paints the sharp picture of a view rectangle (logical coordinates) with the painter,
    // which is in view coordinates on a device of the given pixel ratio, over transparency.
    using PaintSharp = std::function<void(QPainter& painter, const QRect& viewRect)>;

    // Takes the panels' areas; returns the view region whose picture changes with them (the
    // areas that came, went, moved or resized).
    QRegion setAreas(std::vector<Area> areas);
    const std::vector<Area>& areas() const { return areas_; }
    // Where the blurred pictures stand (whole pixels covering every area).
    QRegion region() const;

    // The sharp picture changed in the region: the areas within its reach go stale. Returns the
    // region to repaint on top of it (the stale areas whole, since a blur spreads a change).
    QRegion invalidate(const QRegion& changed);
    // Forgets every blurred picture (the pixel ratio or the whole view changed).
    QRegion invalidateAll();

    // Paints the blurred picture of the areas within the region in place of what the painter
    // holds there, each clipped to its rounded rectangle; a stale one is made first from
    // `paintSharp`.
    void paint(QPainter& painter, const QRegion& region, double devicePixelRatio,
        const PaintSharp& paintSharp);

    // How many blurred pictures have been made so far (for tests and benchmarks).
    std::uint64_t picturesMade() const { return picturesMade_; }

private:
    struct Blurred {
        QImage picture; // shrunk and blurred, covering the area grown by `reach`; null: stale
        double devicePixelRatio = 0;
    };
    static QRect outerRect(const Area& area);
    QImage makeBlurred(const Area& area, double devicePixelRatio, const PaintSharp& paintSharp);

    std::vector<Area> areas_;
    std::vector<Blurred> blurred_;
    std::uint64_t picturesMade_ = 0;
};
