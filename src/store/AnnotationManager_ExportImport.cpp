/*
 * Copies the selected items, with what is needed to draw them, into a snapshot held by value, then
 * renders that copy to an image on a pool thread, so that the worker does not read the live store.
 */
#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtConcurrent/QtConcurrentRun>

ExportSnapshot AnnotationManager::exportSnapshot() const
{
    ExportSnapshot snapshot;
    const QtTextMeasurer measurer;
    for (const Annotation& annotation : annotations_) {
        if (!selectedAnnotations_.contains(annotation.id))
            continue;
        snapshot.annotations.push_back(annotation);
        std::optional<ExportText> text;
        if (traitsOf(annotation.type).holdsText && annotation.textProperties) {
            const QFont font = createFont(*annotation.textProperties);
            text = ExportText { textOutline(annotation), measurer.lineMetrics(font).descender };
        }
        // Pushed for items without text too, as none, so that texts and annotations keep matching
        // indices.
        snapshot.texts.push_back(std::move(text));
    }
    snapshot.selectionBounds = selectedAnnotationsBounds_;
    snapshot.blackboardColor = blackboardColor_;
    snapshot.desktopColor = QGuiApplication::palette().color(QPalette::Window);
    return snapshot;
}

QFuture<std::optional<QImage>> AnnotationManager::exportSelectedToPNG(
    const ExportOptions& options) const
{
    // The capture calls exportSnapshot() on the calling thread, before the task is queued; the
    // pool does the rendering alone.
    return QtConcurrent::run([snapshot = exportSnapshot(), options] {
        return ExportRenderer::render(snapshot, options);
    });
}
