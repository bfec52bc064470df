#include "store/InteractionState.h"

#include "store/AnnotationReader.h"

void InteractionState::UpdateOriginalAnnotations()
{
    const QSet<QUuid>& selected = board_.selectedAnnotations();
    // Sized to the selection: grown by doubling, the copies of a whole large board selected
    // would hold room for as many items again.
    std::vector<Annotation> copies;
    copies.reserve(std::size_t(selected.size()));
    for (const Annotation& annotation : board_.annotations()) {
        if (selected.contains(annotation.id))
            copies.push_back(Annotation::copy(annotation, true));
    }
    originalAnnotations_ = std::move(copies);
}
