#pragma once

#include "ui/inspector/SectionChoice.h"

#include <QSet>
#include <QUuid>

#include <vector>

class AnnotationReader;

// Reads the section subject for each rebuild of the section list, reusing what the last read
// found while the store has published no other selection or highlight: the same set of ids (one
// shared set, so that the sections compare it in constant time and hold no copy of the store's
// own) and, while each of their items still stands where it stood, those places instead of a
// lookup per item of the board. Gives what SectionSubject::of() gives. Main thread only.
class SectionSubjectReader {
public:
    // The store outlives the reader.
    explicit SectionSubjectReader(const AnnotationReader& store);

    // To be called on every publication of the store's selection or highlight.
    void idsPublished() { idsPublished_ = true; }
    SectionSubject read();

private:
    bool placesStillHold() const;
    void findPlaces();

    const AnnotationReader& store_;
    bool idsPublished_ = true;
    QSet<QUuid> ids_;
    std::vector<size_t> places_; // the paint-order indices of the items with those ids
    std::vector<QUuid> placedIds_; // the id found at each place
};
