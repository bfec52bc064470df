// The layer row's context menu: selecting and renaming the row's layer, and the editing
// commands, which act on the row's layer alone when it is not selected.

#include "ui/layers/LayersExplorerController.h"

#include "commands/CommandHelper.h"
#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/AnnotationReader.h"
#include "store/UIManager.h"
#include "ui/contextmenu/UnifiedContextMenuModifier.h"

namespace {

using Entries = std::vector<ContextMenuEntry>;

const ModifierFlags commandKey(ModifierFlags::command);
const QString deleteKey = QStringLiteral("⌫");
const QColor destructiveRed(255, 59, 48);

} // namespace

// Builds the entries first and replaces the actions of the command items last. Whether the row is
// selected is settled here, once: the actions run later but keep the answer from the moment the
// menu was built.
std::vector<ContextMenuEntry> LayersExplorerController::layerRowMenu(const Annotation& annotation)
{
    const bool isSelected = board_.selectedAnnotations().contains(annotation.id);
    const bool selectFirst = !isSelected;
    // One copy shared by the items, which outlives the caller's reference; the actions run after
    // this method has returned.
    const auto shared = std::make_shared<const Annotation>(annotation);
    // The canvas menus' command items give the enabled rule and the submenus' rows.
    const UnifiedContextMenuModifier items(
        annotationManager_, commandRegistry_, board_.selectedAnnotations(), std::nullopt, steps_);
    // Captures by reference, which holds only because it is called while the menu is being built
    // and is not stored in an entry.
    const auto keyed = [&](const char* label, QLatin1StringView id, const QString& key,
                           ModifierFlags modifiers, std::optional<QColor> color = std::nullopt) {
        return items.commandButton({ .id = QString(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = key,
            .modifiers = modifiers,
            .color = color,
            .selectFirst = selectFirst,
            .annotation = shared });
    };
    // For commands listed without a key or a colour.
    const auto plain
        = [&](const char* label, QLatin1StringView id) { return keyed(label, id, {}, {}); };

    Entries menu;
    // A selected row has no use for this entry, so its menu starts with Rename.
    if (!isSelected) {
        menu.push_back(ContextMenuEntry::button(
            QStringLiteral("Select"), [this, annotation] { selectAnnotation(annotation); },
            MenuKeyEquivalent { QStringLiteral("space"), {} }));
        menu.push_back(ContextMenuEntry::separator());
    }
    // Leaves the selection as it is: only the focus, the cursor and the rename state are set.
    menu.push_back(ContextMenuEntry::button(
        QStringLiteral("Rename"),
        [this, id = annotation.id] {
            uiManager_.setFocusedElement(FocusedElement::layersExplorer);
            uiManager_.setLayersFocus(id);
            // Set last: a change of focus or cursor ends any rename in progress.
            uiManager_.setRenamingState(RenamingState { RenamableItem::annotation(id) });
        },
        MenuKeyEquivalent { QStringLiteral("return"), {} }));
    menu.push_back(ContextMenuEntry::separator());
    menu.push_back(items.arrangeMenu(shared, selectFirst));
    menu.push_back(items.alignAndTransformMenu(shared, selectFirst, false));
    menu.push_back(items.viewMenu(shared, selectFirst));
    menu.push_back(ContextMenuEntry::separator());
    menu.push_back(
        keyed("Copy", CommandId::copySelectedAnnotations, QStringLiteral("c"), commandKey));
    menu.push_back(
        keyed("Cut", CommandId::cutSelectedAnnotations, QStringLiteral("x"), commandKey));
    menu.push_back(
        keyed("Duplicate", CommandId::duplicateSelection, QStringLiteral("d"), commandKey));
    // The kind of the clicked row's item decides on this submenu and the next, whatever else is
    // selected.
    if (traitsOf(annotation.type).holdsText) {
        menu.push_back(ContextMenuEntry::separator());
        menu.push_back(items.textOptionsMenu(shared, selectFirst));
    }
    if (traitsOf(annotation.type).takesCornerRadius) {
        menu.push_back(ContextMenuEntry::separator());
        menu.push_back(ContextMenuEntry::submenu(QStringLiteral("Shape"),
            { plain("Set Corner Radius", CommandId::setCornerRadius),
                plain("Edit Corner Radius", CommandId::toggleCornerRadiusEditor),
                plain("Increase Corner Radius", CommandId::increaseCornerRadius),
                plain("Decrease Corner Radius", CommandId::decreaseCornerRadius) }));
    }
    menu.push_back(ContextMenuEntry::separator());
    menu.push_back(items.colorMenu(shared, selectFirst));
    menu.push_back(ContextMenuEntry::separator());
    menu.push_back(keyed(
        "Delete", CommandId::deleteSelectedAnnotations, deleteKey, commandKey, destructiveRed));

    // Every command item of the row focuses the explorer first, and selects through the row.
    const std::function<void(Entries&)> rewire = [&](Entries& entries) {
        for (ContextMenuEntry& entry : entries) {
            // Submenus are entered too, so a command nested in them gets the same treatment as one
            // at the top level. The recursion is why this is a std::function: a lambda held in an
            // auto variable cannot call itself by name.
            rewire(entry.children);
            // Entries of other kinds keep the action they were built with.
            if (entry.kind != ContextMenuEntry::Kind::command)
                continue;
            // The id, the flag and the annotation are copied into the action, since the entry may
            // be moved and the caller's reference may end before the click. The controller itself
            // is held by pointer and must outlive the menu.
            entry.action
                = [this, id = entry.commandId, selectFirst = entry.selectFirst, annotation] {
                      uiManager_.setFocusedElement(FocusedElement::layersExplorer);
                      // Must come before the command, which works on the store's selection. With A
                      // selected and the menu opened on C, Delete first makes C the only
                      // selection, so A stays.
                      if (selectFirst)
                          selectAnnotation(annotation);
                      CommandHelper::execute(id, commandRegistry_);
                  };
        }
    };
    // Has to stay after the last entry is added: a command item pushed later would keep its
    // earlier action and skip the focus and the selection.
    rewire(menu);
    return menu;
}
