/*
 * Copies the selected items, with the text outlines, colours and bounds a picture of them needs,
 * into a snapshot that a background task then renders to an image.
 */
#include "store/SelectionPictures.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtConcurrent/QtConcurrentRun>

SelectionPictures::SelectionPictures(const AnnotationManager& store)
    : store_(store)
{
}

ExportSnapshot SelectionPictures::exportSnapshot() const
{
    ExportSnapshot snapshot;
    const QtTextMeasurer measurer;
    const QSet<QUuid>& selected = store_.selectedAnnotations();
    for (const Annotation& annotation : store_.annotations()) {
        if (!selected.contains(annotation.id))
            continue;
        snapshot.annotations.push_back(annotation);
        std::optional<ExportText> text;
        if (traitsOf(annotation.type).holdsText && annotation.textProperties) {
            const QFont font = createFont(*annotation.textProperties);
            text = ExportText { textOutline(annotation), measurer.lineMetrics(font).descender };
        }
        // Pushed for every selected item, empty when it holds no text, so that texts and
        // annotations share the same index.
        snapshot.texts.push_back(std::move(text));
    }
    snapshot.selectionBounds = store_.selectedAnnotationsBounds();
    snapshot.blackboardColor = store_.blackboardColor();
    snapshot.desktopColor = QGuiApplication::palette().color(QPalette::Window);
    snapshot.boardId = store_.currentBoardId();
    return snapshot;
}

QFuture<std::optional<QImage>> SelectionPictures::exportSelectedToPNG(
    const ExportOptions& options) const
{
    // The capture is built on the calling thread before the task starts, so the store, fonts and
    // palette are read there and the task works on its own copies.
    return QtConcurrent::run([snapshot = exportSnapshot(), options] {
        return ExportRenderer::render(snapshot, options);
    });
}
