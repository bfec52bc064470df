/*
 * Builds the section subject out of remembered ids and remembered indices into the store's list.
 * read() either takes the ids afresh and searches for them, or tests the old indices and searches
 * only when the test fails. The indices become pointers at the end of each read.
 */
#include "ui/inspector/SectionSubjectReader.h"

#include "store/AnnotationReader.h"

SectionSubjectReader::SectionSubjectReader(const AnnotationReader& store)
    : store_(store)
{
}

SectionSubject SectionSubjectReader::read()
{
    if (idsPublished_) {
        idsPublished_ = false;
        ids_ = SectionSubject::idsOf(store_);
        findPlaces();
    } else if (!placesStillHold()) {
        findPlaces();
    }
    SectionSubject subject = SectionSubject::withoutItems(store_, ids_);
    subject.items.reserve(places_.size());
    const std::vector<Annotation>& items = store_.annotations();
    for (const size_t place : places_)
        subject.items.push_back(&items[place]);
    return subject;
}

// Every id found, each at a place still holding it, and no id on two items: then no other item
// can hold one of them.
bool SectionSubjectReader::placesStillHold() const
{
    // Fewer places than ids means the last search left an id without an item; one may have
    // appeared since, so the list is searched again.
    if (places_.size() != size_t(ids_.size()) || !store_.hasUniqueIds())
        return false;
    const std::vector<Annotation>& items = store_.annotations();
    for (size_t i = 0; i < places_.size(); ++i) {
        if (places_[i] >= items.size() || items[places_[i]].id != placedIds_[i])
            return false;
    }
    return true;
}

void SectionSubjectReader::findPlaces()
{
    places_.clear();
    placedIds_.clear();
    if (ids_.isEmpty())
        return;
    const std::vector<Annotation>& items = store_.annotations();
    for (size_t place = 0; place < items.size(); ++place) {
        if (ids_.contains(items[place].id)) {
            places_.push_back(place);
            // Walking the list upwards keeps places_ in paint order, with placedIds_ index for
            // index beside it.
            placedIds_.push_back(items[place].id);
        }
    }
}
