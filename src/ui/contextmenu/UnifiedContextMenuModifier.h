#pragma once

#include "commands/CommandRegistry.h"
#include "ui/contextmenu/ContextMenuEntry.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class DelayedSteps;
class LayerEditing;

// The canvas's right-click menu, as rows: the annotation menu for the item under the pointer
// (selected or not), the selection menu for any selection when no item is under the pointer,
// and the canvas menu otherwise. Nearly every row is a command item, which runs a command by id
// through CommandHelper, so it does what the command's key does; its enabled state is the
// registry's applicability when the menu is built, unless the menu decides it. A command that
// is not registered shows enabled and does nothing.
//
// Made afresh each time a menu opens, from the store's selection and the hovered item of that
// moment, and used before the store changes: the enabled states come from one reading of the
// store. The rows' actions keep the store, the registry and the delayed steps, which must
// outlive them. Main thread only.
class UnifiedContextMenuModifier {
    Q_DECLARE_TR_FUNCTIONS(UnifiedContextMenuModifier)
public:
    using Entries = std::vector<ContextMenuEntry>;
    using AnnotationRef = std::shared_ptr<const Annotation>;

    // Seconds between choosing "Text" and its creation, and between that and editing.
    static constexpr double textStepDelay = 0.05;

    // The delayed steps time the creation of a text at the pointer.
    UnifiedContextMenuModifier(AnnotationManager& annotationManager,
        const CommandRegistry& commandRegistry, QSet<QUuid> selectedAnnotations,
        std::optional<Annotation> hoveredAnnotation, DelayedSteps& delayedSteps);

    // The chosen menu: the hovered item's, else the selection's, else the canvas's.
    Entries contextMenu() const;

    Entries annotationContextMenuItems(const Annotation& annotation) const;
    // Called with a non-empty selection.
    Entries selectionContextMenuItems(const QSet<QUuid>& selection) const;
    Entries canvasContextMenuItems() const;

    // The shared submenus and groups; every item passes annotation and selectFirst on.
    ContextMenuEntry textOptionsMenu(const AnnotationRef& annotation, bool selectFirst) const;
    ContextMenuEntry colorMenu(const AnnotationRef& annotation, bool selectFirst) const;
    Entries colorOptionsItems(const AnnotationRef& annotation, bool selectFirst) const;
    Entries canvasBackgroundItems(const AnnotationRef& annotation, bool selectFirst) const;
    ContextMenuEntry arrangeMenu(const AnnotationRef& annotation, bool selectFirst) const;
    ContextMenuEntry alignAndTransformMenu(
        const AnnotationRef& annotation, bool selectFirst, bool alignsSeveral) const;
    ContextMenuEntry viewMenu(const AnnotationRef& annotation, bool selectFirst) const;

    // What a command item is made of. The key (a key name in lower case, or "⌫") is shown with
    // the modifiers; without a key nothing is shown.
    struct CommandItem {
        QString id {};
        QString label {};
        QString keyboardShortcut {};
        ModifierFlags modifiers {};
        std::optional<QColor> color {};
        std::optional<bool> isEnabled {}; // none: always with selectFirst, else the registry's
        bool selectFirst = false;
        AnnotationRef annotation {};
    };
    // Choosing it: with selectFirst and an annotation, that annotation alone becomes the
    // selection; then the command registered under the id runs, when there is one.
    ContextMenuEntry commandButton(CommandItem item) const;

    // Selects the text tool (when "change_tool_text" is registered); 0.05 s later places an
    // empty text at the store's last pointer position, and 0.05 s after that edits it.
    void createTextAtCursor() const;
    // Whether "Paste" has something to paste, by the rule the "paste" command applies.
    bool canPaste() const;

private:
    // A command item without a shown key or tint; a null id makes a separator.
    struct Row {
        const char* label;
        QLatin1StringView id;
    };
    Entries plainItems(
        std::initializer_list<Row> rows, const AnnotationRef& annotation, bool selectFirst) const;
    bool selectionHoldsText(const QSet<QUuid>& selection) const;
    static void createTextAtCursor(
        AnnotationManager& store, const CommandRegistry& registry, DelayedSteps& steps);

    AnnotationManager& annotationManager_;
    // The store's selection edits, for an item's own entries.
    LayerEditing& selection_;
    const CommandRegistry& commandRegistry_;
    CommandRegistry::Applicability applicability_;
    QSet<QUuid> selectedAnnotations_;
    std::optional<Annotation> hoveredAnnotation_;
    DelayedSteps& delayedSteps_;
};
