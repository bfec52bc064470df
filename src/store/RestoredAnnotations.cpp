#include "store/RestoredAnnotations.h"

#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationLimits.h"
#include "utils/AnnotationGeometry.h"

#include <QSet>

namespace {

QString nameForUnnamed(const Annotation& item, const DefaultNameCounter& restoredSoFar)
{
    if (item.textProperties)
        return item.textProperties->text;
    return restoredSoFar.nextName(item.type);
}

} // namespace

RestoredAnnotations restoredAnnotations(const BoardState& state, const QUuid& boardId,
    const TextMeasurer& measurer, PictureLookup lookup)
{
    RestoredAnnotations restored;
    restored.items.reserve(state.annotations.size());
    // Counted as the items come, so that naming a large board stays one pass.
    DefaultNameCounter names(restored.items);
    QSet<QUuid> ids;
    ids.reserve(qsizetype(state.annotations.size()));
    for (const SerializableAnnotation& stored : state.annotations) {
        Annotation item = annotationFromSerializable(stored, boardId, lookup);
        recomputeOpenedGeometry(item, measurer);
        if (!AnnotationLimits::hasCoordinatesWithinRange(item)) {
            ++restored.leftOut;
            continue;
        }
        // The store finds items by id: a second item under the same id could be neither seen,
        // picked nor deleted, so it is given an id of its own.
        if (ids.contains(item.id))
            item.id = QUuid::createUuid();
        ids.insert(item.id);
        if (!stored.name)
            item.name = nameForUnnamed(item, names);
        names.add(item);
        restored.items.push_back(std::move(item));
    }
    return restored;
}
