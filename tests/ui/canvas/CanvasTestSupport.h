#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"
#include "models/StandardColors.h"
#include "ui/canvas/CanvasRenderer.h"
#include "ui/canvas/CanvasScene.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/QtTextMeasurer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Items, scenes and pixel checks shared by the canvas tests. Texts use DejaVu Sans (installed
// by the scripts) so that pictures do not depend on the machine's fonts.

inline const QString kTestFontFamily = QStringLiteral("DejaVu Sans");

// The item with its bounds and turned box stored, as the store keeps them.
inline Annotation placed(Annotation annotation)
{
    static const QtTextMeasurer measurer;
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
    return annotation;
}

inline Annotation strokeItem(
    AnnotationType type, std::vector<QPointF> points, ColorStyle style, double thickness)
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.borderStyle = std::move(style);
    annotation.thickness = thickness;
    return placed(annotation);
}

// A box item (rectangle, circle or snip) of the rectangle, turned about its centre.
inline Annotation boxItem(
    AnnotationType type, const QRectF& rect, double rotation, ColorStyle border, double thickness)
{
    Annotation annotation;
    annotation.type = type;
    annotation.rotation = rotation;
    for (const QPointF& corner :
        { rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft() })
        annotation.points.push_back(rotatedPoint(corner, rect.center(), rotation));
    annotation.borderStyle = std::move(border);
    annotation.thickness = thickness;
    return placed(annotation);
}

// A box item mirrored left to right about its own middle as Shift+H leaves it: its corners
// mirrored in their order (the first now at the top right), half a turn less its turn, flagged.
inline Annotation mirroredLeftToRight(Annotation annotation)
{
    const double middle = calculateExactBounds(annotation.points).center().x();
    for (QPointF& corner : annotation.points.edit())
        corner.setX(middle - (corner.x() - middle));
    annotation.rotation = 180 - annotation.rotation;
    annotation.isFlippedHorizontally = !annotation.isFlippedHorizontally;
    return placed(annotation);
}

inline Annotation textItem(
    const QString& text, QPointF anchor, double fontSize, ColorStyle color, double rotation = 0)
{
    Annotation annotation;
    annotation.type = AnnotationType::text;
    annotation.points = { anchor };
    annotation.borderStyle = std::move(color);
    TextProperties properties;
    properties.text = text;
    properties.fontSize = fontSize;
    properties.fontFamily = kTestFontFamily;
    annotation.textProperties = properties;
    annotation = placed(annotation);
    if (rotation != 0) {
        annotation.rotation = rotation;
        annotation.obbPoints = calculateOBBPoints(annotation);
    }
    return annotation;
}

inline ColorStyle solid(const Color& color)
{
    return ColorStyle::color(color);
}

inline ColorStyle gradient(
    const Color& from, const Color& to, UnitPoint start = { 0, 0.5 }, UnitPoint end = { 1, 0.5 })
{
    return ColorStyle::gradient({ from, to }, { 0, 1 }, start, end);
}

// A scene of the items in a view of the given size, unzoomed, labels in DejaVu Sans.
inline CanvasScene sceneOf(
    const std::vector<Annotation>& items, QSizeF viewSize, std::uint64_t revision = 1)
{
    CanvasScene scene;
    scene.viewport.viewSize = viewSize;
    scene.annotations = items;
    scene.annotationsRevision = revision;
    scene.appearance.labelFont = QFont(kTestFontFamily);
    scene.appearance.colorScheme = ColorScheme::dark;
    return scene;
}

// The colour of a pixel of a picture, at a view point (its pixel ratio applied).
inline QColor pixelAt(const QImage& image, QPointF viewPoint)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(viewPoint.x() * ratio), int(viewPoint.y() * ratio));
}

// The largest difference of one channel between two colours.
inline int channelDistance(const QColor& a, const QColor& b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
        std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha()) });
}

// How many pixels differ by more than `tolerance` in some channel; every pixel when the sizes
// differ.
inline qsizetype differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const QRgb* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (channelDistance(QColor::fromRgba(l[x]), QColor::fromRgba(r[x])) > tolerance)
                ++count;
        }
    }
    return count;
}

// Whether no pixel of the picture is painted.
inline bool isBlank(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                return false;
        }
    }
    return true;
}
