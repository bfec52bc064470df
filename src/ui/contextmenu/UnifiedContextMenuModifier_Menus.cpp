// The rows of the three menus and of the submenus they share.

#include "ui/contextmenu/UnifiedContextMenuModifier.h"

#include "store/AnnotationManager.h"

namespace {

using Entries = UnifiedContextMenuModifier::Entries;

const ModifierFlags command(ModifierFlags::command);
// The key cap of the Delete (backspace) key.
const QString deleteKey = QStringLiteral("⌫");
// The tint of the one destructive row.
const QColor destructiveRed(255, 59, 48);

void append(Entries& entries, Entries more)
{
    entries.insert(
        entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::plainItems(
    std::initializer_list<Row> rows, const AnnotationRef& annotation, bool selectFirst) const
{
    Entries entries;
    for (const Row& row : rows) {
        if (!row.id) {
            entries.push_back(ContextMenuEntry::separator());
            continue;
        }
        entries.push_back(commandButton({ .id = QString::fromLatin1(row.id),
            .label = QString::fromLatin1(row.label),
            .selectFirst = selectFirst,
            .annotation = annotation }));
    }
    return entries;
}

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::annotationContextMenuItems(
    const Annotation& annotation) const
{
    const bool isSelected = selectedAnnotations_.contains(annotation.id);
    const bool selectFirst = !isSelected;
    const AnnotationRef shared = std::make_shared<const Annotation>(annotation);
    Entries entries;
    if (!isSelected) {
        AnnotationManager* store = &annotationManager_;
        entries.push_back(ContextMenuEntry::button(tr("Select This Item"), [store, shared] {
            store->clearSelection();
            store->selectAnnotation(*shared);
        }));
        entries.push_back(ContextMenuEntry::button(
            tr("Add to Selection"), [store, shared] { store->addToSelectedAnnotations(*shared); }));
        entries.push_back(ContextMenuEntry::separator());
    }
    const auto keyed = [&](const char* label, const char* id, const QString& key,
                           ModifierFlags modifiers, std::optional<QColor> color = std::nullopt) {
        return commandButton({ .id = QString::fromLatin1(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = key,
            .modifiers = modifiers,
            .color = color,
            .selectFirst = selectFirst,
            .annotation = shared });
    };
    entries.push_back(keyed("Copy", "copy_selected_annotations", QStringLiteral("c"), command));
    entries.push_back(keyed("Cut", "cut_selected_annotations", QStringLiteral("x"), command));
    entries.push_back(
        keyed("Delete", "delete_selected_annotations", deleteKey, {}, destructiveRed));
    entries.push_back(keyed("Duplicate", "duplicate_selection", QStringLiteral("d"), command));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(arrangeMenu(shared, selectFirst));
    entries.push_back(alignAndTransformMenu(shared, selectFirst, false));
    entries.push_back(viewMenu(shared, selectFirst));
    if (annotation.type == AnnotationType::text) {
        entries.push_back(ContextMenuEntry::separator());
        entries.push_back(textOptionsMenu(shared, selectFirst));
    }
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(colorMenu(shared, selectFirst));
    return entries;
}

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::selectionContextMenuItems(
    const QSet<QUuid>& selection) const
{
    // Ids that name no item of the board count too.
    const qsizetype count = selection.size();
    Entries entries;
    entries.push_back(ContextMenuEntry::caption(
        (count > 1 ? tr("%1 items selected") : tr("%1 item selected")).arg(count)));
    entries.push_back(commandButton({ .id = QStringLiteral("paste"),
        .label = QStringLiteral("Paste Here"),
        .keyboardShortcut = QStringLiteral("v"),
        .modifiers = command,
        .isEnabled = canPaste() }));
    entries.push_back(ContextMenuEntry::separator());
    if (count >= 2)
        entries.push_back(arrangeMenu(nullptr, false));
    entries.push_back(alignAndTransformMenu(nullptr, false, count >= 2));
    entries.push_back(viewMenu(nullptr, false));
    if (selectionHoldsText(selection)) {
        entries.push_back(ContextMenuEntry::separator());
        entries.push_back(textOptionsMenu(nullptr, false));
    }
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(colorMenu(nullptr, false));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(
        ContextMenuEntry::submenu(tr("Canvas"), canvasBackgroundItems(nullptr, false)));
    return entries;
}

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::canvasContextMenuItems() const
{
    const auto keyed
        = [this](const char* label, const char* id, const char* key, ModifierFlags modifiers = {}) {
              return commandButton({ .id = QString::fromLatin1(id),
                  .label = QString::fromLatin1(label),
                  .keyboardShortcut = QString::fromLatin1(key),
                  .modifiers = modifiers });
          };
    Entries entries;
    entries.push_back(commandButton({ .id = QStringLiteral("paste"),
        .label = QStringLiteral("Paste"),
        .keyboardShortcut = QStringLiteral("v"),
        .modifiers = command,
        .isEnabled = canPaste() }));
    entries.push_back(keyed("Select All", "select_all_annotations", "a", command));
    entries.push_back(ContextMenuEntry::separator());

    AnnotationManager* store = &annotationManager_;
    const CommandRegistry* registry = &commandRegistry_;
    DelayedSteps* steps = &delayedSteps_;
    Entries create;
    create.push_back(ContextMenuEntry::button(
        QStringLiteral("Text"),
        [store, registry, steps] { createTextAtCursor(*store, *registry, *steps); },
        MenuKeyEquivalent { QStringLiteral("t"), {} }));
    create.push_back(keyed("Rectangle", "change_tool_rectangle", "r"));
    create.push_back(keyed("Circle", "change_tool_circle", "o"));
    create.push_back(keyed("Line", "change_tool_line", "l"));
    create.push_back(keyed("Arrow", "change_tool_arrow", "l", ModifierFlags(ModifierFlags::shift)));
    create.push_back(keyed("Pen", "change_tool_pen", "p"));
    entries.push_back(ContextMenuEntry::submenu(tr("Create"), std::move(create)));
    entries.push_back(
        ContextMenuEntry::submenu(tr("Canvas"), canvasBackgroundItems(nullptr, false)));

    Entries colors = plainItems(
        { { "Color Selector...", "toggle_color_selector" }, { nullptr, nullptr } }, nullptr, false);
    append(colors, colorOptionsItems(nullptr, false));
    entries.push_back(ContextMenuEntry::submenu(tr("Colors"), std::move(colors)));

    entries.push_back(ContextMenuEntry::separator());
    append(entries,
        plainItems(
            { { "Clear All Annotations", "clear_annotations" },
                { "Export to PNG...", "export_to_png" }, { "Import Image...", "import_image" } },
            nullptr, false));
    return entries;
}

ContextMenuEntry UnifiedContextMenuModifier::textOptionsMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    const auto keyed = [&](const char* label, const char* id, const char* key) {
        return commandButton({ .id = QString::fromLatin1(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = QString::fromLatin1(key),
            .modifiers = command,
            .selectFirst = selectFirst,
            .annotation = annotation });
    };
    Entries entries;
    entries.push_back(keyed("Bold", "toggle_bold", "b"));
    entries.push_back(keyed("Italic", "toggle_italic", "i"));
    entries.push_back(keyed("Underline", "toggle_underline", "u"));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(ContextMenuEntry::submenu(tr("Align Text"),
        plainItems({ { "Left", "align_text_left" }, { "Center", "align_text_center" },
                       { "Right", "align_text_right" } },
            annotation, selectFirst)));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(ContextMenuEntry::submenu(tr("Size"),
        plainItems({ { "Auto Size", "auto_size_text" }, { "Auto Height", "auto_height_text" },
                       { "Fixed Size", "fixed_size_text" } },
            annotation, selectFirst)));
    append(entries,
        plainItems({ { "Switch Font...", "toggle_font_family" } }, annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Text"), std::move(entries));
}

ContextMenuEntry UnifiedContextMenuModifier::colorMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    Entries entries
        = plainItems({ { "Color Selector...", "toggle_color_selector" },
                         { "Color Picker Tool", "toggle_color_pick_mode" }, { nullptr, nullptr } },
            annotation, selectFirst);
    append(entries, colorOptionsItems(annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Color"), std::move(entries));
}

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::colorOptionsItems(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return plainItems({ { "Red", "change_color_red" }, { "Green", "change_color_green" },
                          { "Blue", "change_color_blue" }, { "Yellow", "change_color_yellow" },
                          { "Orange", "change_color_orange" }, { "Purple", "change_color_purple" },
                          { "Black", "change_color_black" }, { "White", "change_color_white" } },
        annotation, selectFirst);
}

UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::canvasBackgroundItems(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return plainItems(
        { { "Toggle Background", "toggle_background" }, { "Whiteboard", "toggle_whiteboard" },
            { "Blackboard", "toggle_blackboard" }, { nullptr, nullptr },
            { "Show/Hide Alignment Guides", "toggle_snap_guides" } },
        annotation, selectFirst);
}

ContextMenuEntry UnifiedContextMenuModifier::arrangeMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return ContextMenuEntry::submenu(tr("Arrange"),
        plainItems({ { "Bring to Front", "bring_to_front" }, { "Bring Forward", "bring_forward" },
                       { "Send Backward", "send_backward" }, { "Send to Back", "send_to_back" } },
            annotation, selectFirst));
}

ContextMenuEntry UnifiedContextMenuModifier::alignAndTransformMenu(
    const AnnotationRef& annotation, bool selectFirst, bool alignsSeveral) const
{
    Entries entries;
    if (alignsSeveral) {
        entries = plainItems({ { "Align Horizontally", "align_horizontally" },
                                 { "Align Vertically", "align_vertically" }, { nullptr, nullptr } },
            annotation, selectFirst);
    }
    append(entries,
        plainItems({ { "Center Horizontally", "center_horizontally" },
                       { "Center Vertically", "center_vertically" }, { nullptr, nullptr },
                       { "Flip Horizontally", "flip_horizontally" },
                       { "Flip Vertically", "flip_vertically" }, { nullptr, nullptr },
                       { "Scale Up", "scale_up_selected_annotations" },
                       { "Scale Down", "scale_down_selected_annotations" },
                       { "Fit to Screen", "fit_to_screen" } },
            annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Align & Transform"), std::move(entries));
}

ContextMenuEntry UnifiedContextMenuModifier::viewMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return ContextMenuEntry::submenu(tr("View"),
        plainItems({ { "Zoom to Selection", "zoom_to_selection" },
                       { "Center on Selection", "center_on_selection" } },
            annotation, selectFirst));
}
