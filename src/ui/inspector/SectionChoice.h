#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

class AnnotationReader;

// What the inspector's sections are about, taken once per rebuild of the section list: S, the
// selected ids, or the ids the live marquee highlights when nothing is selected; R, the items
// with those ids in paint order (pointers into the store's list: valid until its items next
// change) and the store's items revision they were read at; the current tool and whether a
// text is being edited.
struct SectionSubject {
    QSet<QUuid> ids;
    std::vector<const Annotation*> items;
    quint64 itemsRevision = 0;
    AnnotationType currentTool = AnnotationType::pen;
    bool isEditingText = false;

    static SectionSubject of(const AnnotationReader& store);
    // S alone.
    static QSet<QUuid> idsOf(const AnnotationReader& store);
    // The subject of those ids without its items.
    static SectionSubject withoutItems(const AnnotationReader& store, QSet<QUuid> ids);
};

namespace SectionChoice {

// The ids of the sections shown for the subject, in display order: "window", "zoom" and
// "current-color" first; "selection-colors" for styled items; with nothing in S, "shape" for a
// drawing tool, or "text" for the text tool while no text is being edited; with items, "text"
// (when a text is among them), "shape" (when a styled item is), "position", "layout" and
// "scale"; then "accessibility", "import" and "export".
QStringList sectionIds(const SectionSubject& subject);

// The title shown for a section id; the id itself for one not known.
QString title(const QString& sectionId);

} // namespace SectionChoice
