/*
 * Decides which inspector sections show, in which order and under which titles.
 * SectionSubject::of() takes a picture of the store: the ids in question, pointers to their items,
 * the current tool and whether a text is being edited. sectionIds() turns that picture into a list
 * of ids without touching the store, and title() names each id.
 */
#include "ui/inspector/SectionChoice.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationReader.h"

#include <QHash>

#include <algorithm>

SectionSubject SectionSubject::of(const AnnotationReader& store)
{
    SectionSubject subject = withoutItems(store, idsOf(store));
    if (!subject.ids.isEmpty()) {
        subject.items.reserve(size_t(subject.ids.size()));
        // Going through the store's list gives the items in its order, which the set of ids does
        // not have. An id with no annotation simply adds no item, so there can be fewer items than
        // ids. The pointers lead into the store's own list and must not be used after it changes.
        for (const Annotation& item : store.annotations()) {
            if (subject.ids.contains(item.id))
                subject.items.push_back(&item);
        }
    }
    return subject;
}

QSet<QUuid> SectionSubject::idsOf(const AnnotationReader& store)
{
    return store.selectedAnnotations().isEmpty() ? store.highlightedAnnotations()
                                                 : store.selectedAnnotations();
}

SectionSubject SectionSubject::withoutItems(const AnnotationReader& store, QSet<QUuid> ids)
{
    SectionSubject subject;
    subject.ids = std::move(ids);
    subject.itemsRevision = store.annotationsRevision();
    subject.currentTool = store.currentTool();
    subject.isEditingText = store.currentlyEditingTextAnnotation().has_value();
    return subject;
}

namespace SectionChoice {

QStringList sectionIds(const SectionSubject& subject)
{
    const auto has = [&](auto test) {
        // With no items this is false, so an empty subject gets no "selection-colors".
        return std::any_of(subject.items.cbegin(), subject.items.cend(),
            [&](const Annotation* item) { return test(item->type); });
    };
    // Any item carries a style; a tool leaves no item to carry one.
    const bool hasStyled = has([](AnnotationType type) { return traitsOf(type).leavesItem; });
    const bool hasText = has([](AnnotationType type) { return traitsOf(type).holdsText; });

    QStringList ids { QStringLiteral("window"), QStringLiteral("zoom"),
        QStringLiteral("current-color") };
    if (hasStyled)
        ids << QStringLiteral("selection-colors");
    // The ids decide here, not the items. With none, the current tool picks at most one section,
    // and stroke width wins for a tool that also holds text. A selected item that carries both
    // style and text gets "text", "shape", "position", "layout" and "scale", in that order. No id
    // is added twice, as the section list keeps one entry for each.
    if (subject.ids.isEmpty()) {
        if (traitsOf(subject.currentTool).hasStrokeWidth)
            ids << QStringLiteral("shape");
        else if (traitsOf(subject.currentTool).holdsText && !subject.isEditingText)
            ids << QStringLiteral("text");
    } else {
        if (hasText)
            ids << QStringLiteral("text");
        if (hasStyled)
            ids << QStringLiteral("shape");
        ids << QStringLiteral("position") << QStringLiteral("layout") << QStringLiteral("scale");
    }
    ids << QStringLiteral("accessibility") << QStringLiteral("import") << QStringLiteral("export");
    return ids;
}

QString title(const QString& sectionId)
{
    static const QHash<QString, QString> titles {
        { QStringLiteral("window"), QStringLiteral("Window") },
        { QStringLiteral("zoom"), QStringLiteral("Zoom") },
        { QStringLiteral("current-color"), QStringLiteral("Current Color") },
        { QStringLiteral("selection-colors"), QStringLiteral("Selection Colors") },
        { QStringLiteral("text"), QStringLiteral("Text Properties") },
        { QStringLiteral("shape"), QStringLiteral("Shape Properties") },
        { QStringLiteral("position"), QStringLiteral("Position") },
        { QStringLiteral("layout"), QStringLiteral("Layout") },
        { QStringLiteral("scale"), QStringLiteral("Scale") },
        { QStringLiteral("accessibility"), QStringLiteral("Accessibility") },
        { QStringLiteral("import"), QStringLiteral("Import") },
        { QStringLiteral("export"), QStringLiteral("Export (beta)") },
    };
    // An id without a title is shown as it stands.
    return titles.value(sectionId, sectionId);
}

} // namespace SectionChoice
