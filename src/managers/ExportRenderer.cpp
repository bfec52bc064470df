/*
 * Turns a snapshot of annotations into one in-memory picture. The render first widens the
 * selection bounds by a padding that is at least what the items themselves call for, then scales
 * the result to pixels and allocates a transparent picture of that size. The background comes
 * first and the items follow in snapshot order, so later ones lie on top. An empty snapshot, an
 * unusable size or a failed allocation ends the render with no picture and a log entry.
 */
#include "managers/ExportRenderer.h"

#include "managers/AnnotationManagerLogging.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/mman.h>

namespace {

// The padding one item asks for, in canvas units. A rectangle of thickness 6 and corner radius 10
// asks for max(3, 10) = 10, an arrow of thickness 6 for 12.
double contribution(const Annotation& annotation)
{
    switch (annotation.type) {
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
        return std::max(annotation.thickness / 2, annotation.cornerRadius);
    case AnnotationType::arrow:
        return 2 * annotation.thickness;
    case AnnotationType::text:
        return 2;
    default:
        return annotation.thickness / 2;
    }
}

QString sizeText(QSizeF size)
{
    return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height());
}

// A window background without a board colour falls back to white, and an unrecognised value counts
// as clear.
QColor backgroundColor(const ExportSnapshot& snapshot, ExportBackground background)
{
    switch (background) {
    case ExportBackground::window:
        return snapshot.blackboardColor ? snapshot.blackboardColor->toQColor() : QColor(Qt::white);
    case ExportBackground::desktop:
        return snapshot.desktopColor;
    case ExportBackground::clear:
    default:
        return Qt::transparent;
    }
}

// A picture whose pixels are all transparent. New anonymous memory is zeroed, which is
// transparent already, and asking for all of it at once spares a fault per page: filling a new
// picture would fault in and write every page first.
QImage transparentPicture(int width, int height)
{
    // Unmapping needs the length as well as the address, so both travel with the picture.
    struct Mapping {
        void* address;
        std::size_t size;
    };
    // Four bytes per pixel, widened before multiplying so that a large picture does not overflow
    // int.
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t size = std::size_t(bytesPerLine) * std::size_t(height);
    void* pixels = ::mmap(
        nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // A failed mmap returns MAP_FAILED, not null; the null image passes the failure to the caller.
    if (pixels == MAP_FAILED)
        return QImage();
    auto* mapping = new Mapping { pixels, size };
    // QImage does not own memory handed to it. The cleanup function unmaps it once the last image
    // sharing the buffer is gone, which may be long after the render.
    return QImage(
        static_cast<uchar*>(pixels), width, height, bytesPerLine,
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            auto* mapping = static_cast<Mapping*>(info);
            ::munmap(mapping->address, mapping->size);
            delete mapping;
        },
        mapping);
}

} // namespace

double ExportRenderer::calculateMinimumVisualPadding(const std::vector<Annotation>& annotations)
{
    double minimum = 2;
    for (const Annotation& annotation : annotations) {
        const double value = contribution(annotation);
        // A NaN or infinite value is skipped, as it would spoil the size of the whole picture.
        if (std::isfinite(value))
            minimum = std::max(minimum, value);
    }
    return minimum;
}

std::optional<QImage> ExportRenderer::render(
    const ExportSnapshot& snapshot, const ExportOptions& options)
{
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("🎯 Starting export to PNG with options: padding=%1, background=%2, "
                          "scale=%3")
               .arg(options.padding)
               .arg(exportBackgroundName(options.background))
               .arg(options.scale);
    if (snapshot.annotations.empty()) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Export failed: No selected annotations found";
        return std::nullopt;
    }
    const double minimum = calculateMinimumVisualPadding(snapshot.annotations);
    // A NaN request compares false and so also ends up as the minimum.
    const double padding = options.padding > minimum ? options.padding : minimum;
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("📏 Using effective padding: %1 (requested: %2, minimum: %3)")
               .arg(padding)
               .arg(options.padding)
               .arg(minimum);
    // Padding is added before scaling: bounds of 100 × 50 with padding 10 at scale 2 give 120 × 70
    // units, or 240 × 140 pixels.
    const QRectF bounds = snapshot.selectionBounds.adjusted(-padding, -padding, padding, padding);
    const QSizeF size = bounds.size() * options.scale;
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(size.width() > 0) || !(size.height() > 0)) {
        qCCritical(lcAnnotationManager).noquote()
            << "❌ Export failed: Invalid target size" << sizeText(size);
        return std::nullopt;
    }
    const double width = std::ceil(size.width());
    const double height = std::ceil(size.height());
    QImage image;
    // The limit is checked while the sides are still doubles, because converting an oversized
    // double to int is undefined. An oversized picture stays null and fails below.
    if (width <= kMaximumSide && height <= kMaximumSide)
        image = transparentPicture(int(width), int(height));
    if (image.isNull()) {
        qCCritical(lcAnnotationManager).noquote() << "❌ Failed to acquire graphics context";
        return std::nullopt;
    }

    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // From here on everything is drawn in canvas units, which is why the background rectangle uses
    // the unscaled bounds.
    painter.scale(options.scale, options.scale);
    // A clear background painted over a transparent picture changes no pixel.
    const QColor background = backgroundColor(snapshot, options.background);
    if (background.alpha() > 0)
        painter.fillRect(QRectF(QPointF(0, 0), bounds.size()), background);

    ExportPainter items(painter, bounds.topLeft(), options.scale);
    for (std::size_t i = 0; i < snapshot.annotations.size(); ++i) {
        // Texts are matched to annotations by index; the list may be shorter or hold gaps, and the
        // item is then drawn with a null text.
        const ExportText* text
            = i < snapshot.texts.size() && snapshot.texts[i] ? &*snapshot.texts[i] : nullptr;
        items.drawAnnotation(snapshot.annotations[i], text);
    }
    // Painting ends before the picture is handed out, since a QImage should not be copied while a
    // painter is active on it.
    painter.end();
    qCDebug(lcAnnotationManager).noquote() << "🎉 Export completed successfully";
    return image;
}
