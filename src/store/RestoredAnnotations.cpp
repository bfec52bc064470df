#include "store/RestoredAnnotations.h"

#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationLimits.h"
#include "utils/AnnotationGeometry.h"

namespace {

QString nameForUnnamed(const Annotation& item, const DefaultNameCounter& restoredSoFar)
{
    if (item.textProperties)
        return item.textProperties->text;
    return restoredSoFar.nextName(item.type);
}

} // namespace

RestoredAnnotations restoredAnnotations(
    const BoardState& state, const QUuid& boardId, const TextMeasurer& measurer)
{
    RestoredAnnotations restored;
    restored.items.reserve(state.annotations.size());
    // Counted as the items come, so that naming a large board stays one pass.
    DefaultNameCounter names(restored.items);
    for (const SerializableAnnotation& stored : state.annotations) {
        Annotation item = annotationFromSerializable(stored, boardId);
        recomputeOpenedGeometry(item, measurer);
        if (!AnnotationLimits::hasCoordinatesWithinRange(item)) {
            ++restored.leftOut;
            continue;
        }
        if (!stored.name)
            item.name = nameForUnnamed(item, names);
        names.add(item);
        restored.items.push_back(std::move(item));
    }
    return restored;
}
