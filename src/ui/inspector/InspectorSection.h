#pragma once

#include "ui/inspector/SectionChoice.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AnnotationManager;
class AnnotationReader;
class CommandPaletteManager;
class CommandRegistry;
class InteractionState;
class KeybindingsSource;
class SelectionValueSetters;
class UIManager;
class ZoomManager;

// What every section works with; everything given must outlive the sections.
struct InspectorSectionPeers {
    AnnotationManager& annotationManager;
    // The same store, for the sections that only read it and follow its changes.
    const AnnotationReader& board;
    // The same store's setters of the selection's values (a reset of the text size).
    SelectionValueSetters& valueSetters;
    // The same store's interaction in progress: the colour change the colour rows start.
    InteractionState& interaction;
    const CommandRegistry& commandRegistry;
    // The section list and the inspector need it; a section alone does without it, and then
    // leaves no hover to end and shows no indicator row.
    UIManager* uiManager = nullptr;
    CommandPaletteManager* commandPaletteManager = nullptr; // none: the palette's page is hidden
    // The inspector always gives it; without it the zoom section stays empty and the list does
    // not follow the zoom effect's switch.
    ZoomManager* zoomManager = nullptr;
    const KeybindingsSource* keybindings = nullptr; // none: the commands' built-in shortcuts
};

// The content of one inspector section. A rebuild of the section list keeps the content of a
// section that stays and hands it the new subject; the content reads the live store for what it
// shows. Main thread only.
class InspectorSection : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The subject of this rebuild (its item pointers are valid during the call only).
    virtual void refresh(const SectionSubject& subject) = 0;

protected:
    // Whether the subject's items may differ from those this section last took in (other ids,
    // or the store's items written since); they are noted as taken in. A rebuild set off by
    // something else (the tool, a switch) thus costs the section nothing per item.
    bool takesNewItems(const SectionSubject& subject);

private:
    std::optional<std::pair<QSet<QUuid>, quint64>> takenItems_;
};

// How the list makes one section's content. A section whose content must start afresh for
// another selection gives an identity (for example a prefix and the hash of the selected ids);
// the list makes a new content whenever it changes.
inline bool InspectorSection::takesNewItems(const SectionSubject& subject)
{
    if (takenItems_ && takenItems_->first == subject.ids
        && takenItems_->second == subject.itemsRevision)
        return false;
    takenItems_ = { subject.ids, subject.itemsRevision };
    return true;
}

struct InspectorSectionBuilder {
    std::function<InspectorSection*(
        const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)>
        make;
    std::function<QString(const SectionSubject& subject)> identity; // none: kept while shown
};
