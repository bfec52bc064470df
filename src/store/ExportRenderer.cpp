#include "store/ExportRenderer.h"

#include "platform/SharedTasks.h"
#include "store/AnnotationManagerLogging.h"
#include "store/PendingPictures.h"
#include "utils/KindGeometry.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/mman.h>

namespace {

QString sizeText(QSizeF size)
{
    return QStringLiteral("(%1, %2)").arg(size.width()).arg(size.height());
}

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
    struct Mapping {
        void* address;
        std::size_t size;
    };
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t size = std::size_t(bytesPerLine) * std::size_t(height);
    void* pixels = ::mmap(
        nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED)
        return QImage();
    auto* mapping = new Mapping { pixels, size };
    return QImage(
        static_cast<uchar*>(pixels), width, height, bytesPerLine,
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            auto* held = static_cast<Mapping*>(info);
            ::munmap(held->address, held->size);
            delete held;
        },
        mapping);
}

// Items whose geometry is built on one thread, when there are many.
constexpr std::size_t kItemsPerChunk = 32;
// Rows of the picture painted as one band at the least: a band's items that reach past its
// edges are rasterised again by the next.
constexpr int kLeastBandRows = 192;
// Bands a thread paints at the most. A large picture painted in more bands than threads is
// painted sooner: a band's rows stay in the cache while its items are painted over them, and a
// thread that finishes early takes another band.
constexpr int kMostBandsPerThread = 4;

int threadsToUse()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

// As many bands as rows allow, up to the threads, and beyond them only in whole rounds of one
// band a thread, so that no thread is left painting a last band alone.
int bandCount(int rows)
{
    const int threads = threadsToUse();
    const int most = std::max(rows / kLeastBandRows, 1);
    if (most <= threads)
        return most;
    return threads * std::min(most / threads, kMostBandsPerThread);
}

// The painter calls of every item in paint order; their geometry is built on several threads.
ExportDrawing drawingOf(const ExportSnapshot& snapshot, QPointF origin, double scale)
{
    const std::size_t count = snapshot.annotations.size();
    const int chunks
        = int(std::clamp<std::size_t>(count / kItemsPerChunk, 1, std::size_t(threadsToUse()) * 4));
    std::vector<ExportDrawing> parts(static_cast<std::size_t>(chunks));
    runSharedTasks(
        chunks,
        [&](int chunk) {
            ExportPainter items(parts[std::size_t(chunk)], origin, scale);
            const std::size_t first = count * std::size_t(chunk) / std::size_t(chunks);
            const std::size_t last = count * std::size_t(chunk + 1) / std::size_t(chunks);
            for (std::size_t i = first; i < last; ++i) {
                const ExportText* text = i < snapshot.texts.size() && snapshot.texts[i]
                    ? &*snapshot.texts[i]
                    : nullptr;
                items.drawAnnotation(snapshot.annotations[i], text);
            }
        },
        threadsToUse() - 1);
    ExportDrawing drawing;
    for (ExportDrawing& part : parts)
        drawing.append(std::move(part));
    return drawing;
}

// Paints the background and the drawing into the picture, in bands of rows on several threads.
// Every band paints into a view of the whole picture's memory, clipped to its rows: the device,
// the transforms, and so every pixel, are those of painting the picture at once. (A view that
// ends at the band's last row is not enough: the raster engine cuts strokes to the device before
// it flattens them, and rows near the cut come out slightly different.)
void paintInBands(QImage& image, const ExportDrawing& drawing, double scale, QSizeF area,
    const QColor& background, int bands)
{
    // The background is painted whole, on this thread; a clear background painted over a
    // transparent picture changes no pixel.
    if (background.alpha() > 0) {
        QPainter painter(&image);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        painter.fillRect(QRectF(QPointF(0, 0), area), background);
    }
    uchar* const bits = image.bits();
    const int width = image.width();
    const int height = image.height();
    runSharedTasks(
        bands,
        [&](int band) {
            const int top = height * band / bands;
            const int bottom = height * (band + 1) / bands;
            QImage rows(bits, width, height, image.bytesPerLine(), image.format());
            QPainter painter(&rows);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                | QPainter::TextAntialiasing);
            const QRect clip(0, top, width, bottom - top);
            if (bands > 1)
                painter.setClipRect(clip);
            drawing.paint(painter, bands > 1 ? clip : QRect());
        },
        std::min(bands, threadsToUse()) - 1);
}

} // namespace

double ExportRenderer::calculateMinimumVisualPadding(const std::vector<Annotation>& annotations)
{
    double minimum = 2;
    for (const Annotation& annotation : annotations) {
        const double value = geometryOf(annotation.type).exportPadding(annotation);
        if (std::isfinite(value))
            minimum = std::max(minimum, value);
    }
    return minimum;
}

std::optional<QImage> ExportRenderer::render(
    const ExportSnapshot& snapshot, const ExportOptions& options)
{
    return render(snapshot, options, 0);
}

std::optional<QImage> ExportRenderer::render(
    const ExportSnapshot& snapshot, const ExportOptions& options, int bands)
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
    const double padding = options.padding > minimum ? options.padding : minimum;
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("📏 Using effective padding: %1 (requested: %2, minimum: %3)")
               .arg(padding)
               .arg(options.padding)
               .arg(minimum);
    const QRectF bounds = snapshot.selectionBounds.adjusted(-padding, -padding, padding, padding);
    const QSizeF size = bounds.size() * options.scale;
    if (!(size.width() > 0) || !(size.height() > 0)) {
        qCCritical(lcAnnotationManager).noquote()
            << "❌ Export failed: Invalid target size" << sizeText(size);
        return std::nullopt;
    }
    const double width = std::ceil(size.width());
    const double height = std::ceil(size.height());
    QImage image;
    if (width <= kMaximumSide && height <= kMaximumSide)
        image = transparentPicture(int(width), int(height));
    if (image.isNull()) {
        qCCritical(lcAnnotationManager).noquote() << "❌ Failed to acquire graphics context";
        return std::nullopt;
    }

    // Pictures that items of a board just opened name but do not hold yet are read here.
    std::optional<ExportSnapshot> withPictures;
    if (snapshot.boardId) {
        withPictures = snapshot;
        fillStoredPictures(withPictures->annotations, *snapshot.boardId);
    }
    const ExportDrawing drawing
        = drawingOf(withPictures ? *withPictures : snapshot, bounds.topLeft(), options.scale);
    paintInBands(image, drawing, options.scale, bounds.size(),
        backgroundColor(snapshot, options.background),
        bands > 0 ? std::min(bands, image.height()) : bandCount(image.height()));
    qCDebug(lcAnnotationManager).noquote() << "🎉 Export completed successfully";
    return image;
}
