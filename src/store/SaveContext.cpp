/*
 * Converts a snapshot's items into their stored forms and puts them into a copy of its board
 * state, leaving the snapshot unchanged.
 */
#include "store/SaveContext.h"

#include "appstate/SerializableAnnotation.h"

std::vector<SerializableAnnotation> storedItems(const std::vector<Annotation>& annotations)
{
    std::vector<SerializableAnnotation> items;
    items.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        items.push_back(toSerializable(annotation));
    return items;
}

BoardState storedBoardState(const SaveContext& context)
{
    BoardState state = context.boardState;
    // Replaces any items the copied state already carries, so none is written twice.
    state.annotations = storedItems(context.annotations);
    return state;
}
