// The rows of the three menus and of the submenus they share.

#include "ui/contextmenu/UnifiedContextMenuModifier.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/LayerEditing.h"

namespace {

using Entries = UnifiedContextMenuModifier::Entries;

// Used in this file only as the modifier shown beside a key; a row runs its command by id, so
// changing this constant changes what the menu displays.
const ModifierFlags command(ModifierFlags::command);
// The key cap of the Delete (backspace) key.
const QString deleteKey = QStringLiteral("⌫");
// The tint of the one destructive row.
const QColor destructiveRed(255, 59, 48);

// Takes the group by value and moves its entries to the end in their order, so callers can hand
// over a freshly built list without copying the rows.
void append(Entries& entries, Entries more)
{
    entries.insert(
        entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

// Turns a table into entries in table order, one commandButton per row. A row written as {
// nullptr, nullptr } becomes a separator. isEnabled is left unset, so these rows follow
// selectFirst or the registry as commandButton decides. Labels are read as Latin-1, so a character
// outside that set would come out garbled.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::plainItems(
    std::initializer_list<Row> rows, const AnnotationRef& annotation, bool selectFirst) const
{
    Entries entries;
    for (const Row& row : rows) {
        // Tested before anything is built; otherwise the separator row would become a command item
        // with an empty id and label.
        if (row.id.isNull()) {
            entries.push_back(ContextMenuEntry::separator());
            continue;
        }
        entries.push_back(commandButton({ .id = QString(row.id),
            .label = QString::fromLatin1(row.label),
            .selectFirst = selectFirst,
            .annotation = annotation }));
    }
    return entries;
}

// Whether the item is already selected decides what every command row acts on. With A and B
// selected, a menu opened on A runs its commands on both. A menu opened on C has selectFirst set,
// so choosing "Duplicate" first makes C the whole selection. Only in the second case do the two
// selection rows appear on top.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::annotationContextMenuItems(
    const Annotation& annotation) const
{
    const bool isSelected = selectedAnnotations_.contains(annotation.id);
    const bool selectFirst = !isSelected;
    // One copy is shared by all rows. The actions run after this method has returned, so they
    // can't hold the caller's reference; they work with the item as it was when the menu was
    // built.
    const AnnotationRef shared = std::make_shared<const Annotation>(annotation);
    Entries entries;
    if (!isSelected) {
        // The actions capture this pointer to the store's part instead of the builder, because the
        // builder is made for a single menu and need not live until a row is chosen.
        LayerEditing* selection = &selection_;
        // The old selection is cleared before the item is selected, so the item ends up alone; the
        // next row leaves the selection in place and adds to it.
        entries.push_back(ContextMenuEntry::button(tr("Select This Item"), [selection, shared] {
            selection->clearSelection();
            selection->selectAnnotation(*shared);
        }));
        entries.push_back(ContextMenuEntry::button(tr("Add to Selection"),
            [selection, shared] { selection->addToSelectedAnnotations(*shared); }));
        entries.push_back(ContextMenuEntry::separator());
    }
    // Capturing by reference is fine here because the lambda is called only within this method;
    // what the rows keep is the shared pointer passed by value in the item.
    const auto keyed = [&](const char* label, QLatin1StringView id, const QString& key,
                           ModifierFlags modifiers, std::optional<QColor> color = std::nullopt) {
        return commandButton({ .id = QString(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = key,
            .modifiers = modifiers,
            .color = color,
            .selectFirst = selectFirst,
            .annotation = shared });
    };
    entries.push_back(
        keyed("Copy", CommandId::copySelectedAnnotations, QStringLiteral("c"), command));
    entries.push_back(
        keyed("Cut", CommandId::cutSelectedAnnotations, QStringLiteral("x"), command));
    // The key is shown without modifiers, and this is the only row given a tint.
    entries.push_back(
        keyed("Delete", CommandId::deleteSelectedAnnotations, deleteKey, {}, destructiveRed));
    entries.push_back(
        keyed("Duplicate", CommandId::duplicateSelection, QStringLiteral("d"), command));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(arrangeMenu(shared, selectFirst));
    // The false leaves out the two rows that align items with each other, even when this item is
    // part of a larger selection.
    entries.push_back(alignAndTransformMenu(shared, selectFirst, false));
    entries.push_back(viewMenu(shared, selectFirst));
    // The kind of the item decides this, not its content, so an item whose text is still empty
    // gets the text submenu as well.
    if (traitsOf(annotation.type).holdsText) {
        entries.push_back(ContextMenuEntry::separator());
        entries.push_back(textOptionsMenu(shared, selectFirst));
    }
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(colorMenu(shared, selectFirst));
    return entries;
}

// The rows get no annotation and no selectFirst, because their commands act on the selection as it
// stands. The size of the set passed in shapes the menu: one id gives neither "Arrange" nor the
// align rows, two or more give both.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::selectionContextMenuItems(
    const QSet<QUuid>& selection) const
{
    // Ids that name no item of the board count too.
    const qsizetype count = selection.size();
    Entries entries;
    // The number goes into one of two translatable texts: a count of 1 reads "1 item selected", a
    // count of 3 reads "3 items selected".
    entries.push_back(ContextMenuEntry::caption(
        (count > 1 ? tr("%1 items selected") : tr("%1 item selected")).arg(count)));
    // The menu sets the enabled state itself through canPaste() instead of leaving it to the
    // registry.
    entries.push_back(commandButton({ .id = QString(CommandId::paste),
        .label = QStringLiteral("Paste Here"),
        .keyboardShortcut = QStringLiteral("v"),
        .modifiers = command,
        .isEnabled = canPaste() }));
    entries.push_back(ContextMenuEntry::separator());
    // Unlike the menu of a single item, which always offers "Arrange", this one does so only when
    // at least two ids are selected.
    if (count >= 2)
        entries.push_back(arrangeMenu(nullptr, false));
    // The count is tested again because this submenu is shown for a single item too, then without
    // its align rows.
    entries.push_back(alignAndTransformMenu(nullptr, false, count >= 2));
    entries.push_back(viewMenu(nullptr, false));
    // Asks about the set passed in, not the stored one, so the text submenu matches the caption's
    // count.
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

// Needs neither a selection nor a hovered item, so the rows carry no annotation and choosing one
// leaves the selection alone before its command runs. The rows that are not in a submenu stand in
// two groups, one above and one below the three submenus.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::canvasContextMenuItems() const
{
    // Without the last argument the key is shown bare, as for the tool rows below. Keys are read
    // as Latin-1 here, which is why the "⌫" constant could not be passed through this helper.
    const auto keyed = [this](const char* label, QLatin1StringView id, const char* key,
                           ModifierFlags modifiers = {}) {
        return commandButton({ .id = QString(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = QString::fromLatin1(key),
            .modifiers = modifiers });
    };
    Entries entries;
    entries.push_back(commandButton({ .id = QString(CommandId::paste),
        .label = QStringLiteral("Paste"),
        .keyboardShortcut = QStringLiteral("v"),
        .modifiers = command,
        .isEnabled = canPaste() }));
    entries.push_back(keyed("Select All", CommandId::selectAllAnnotations, "a", command));
    entries.push_back(ContextMenuEntry::separator());

    // The "Text" action gets these three pointers and calls the static overload, so it does not
    // depend on the builder still existing when the row is chosen.
    AnnotationManager* store = &annotationManager_;
    const CommandRegistry* registry = &commandRegistry_;
    DelayedSteps* steps = &delayedSteps_;
    Entries create;
    // The one row of this submenu that is not a command item: it places a text besides choosing
    // the tool. Its key display therefore has to be supplied here as a key equivalent.
    create.push_back(ContextMenuEntry::button(
        QStringLiteral("Text"),
        [store, registry, steps] { createTextAtCursor(*store, *registry, *steps); },
        MenuKeyEquivalent { QStringLiteral("t"), {} }));
    create.push_back(keyed("Rectangle", CommandId::changeToolRectangle, "r"));
    create.push_back(keyed("Circle", CommandId::changeToolCircle, "o"));
    create.push_back(keyed("Line", CommandId::changeToolLine, "l"));
    // Shares the letter "l" with "Line"; only the shift modifier tells the two apart.
    create.push_back(
        keyed("Arrow", CommandId::changeToolArrow, "l", ModifierFlags(ModifierFlags::shift)));
    create.push_back(keyed("Pen", CommandId::changeToolPen, "p"));
    entries.push_back(ContextMenuEntry::submenu(tr("Create"), std::move(create)));
    entries.push_back(
        ContextMenuEntry::submenu(tr("Canvas"), canvasBackgroundItems(nullptr, false)));

    // The closing null row separates the selector from the colours appended next. Unlike
    // colorMenu(), this submenu has no "Color Picker Tool" row.
    Entries colors = plainItems(
        { { "Color Selector...", CommandId::toggleColorSelector }, { nullptr, nullptr } }, nullptr,
        false);
    append(colors, colorOptionsItems(nullptr, false));
    entries.push_back(ContextMenuEntry::submenu(tr("Colors"), std::move(colors)));

    entries.push_back(ContextMenuEntry::separator());
    // Appended straight to the top level, not wrapped in a submenu.
    append(entries,
        plainItems({ { "Clear All Annotations", CommandId::clearAnnotations },
                       { "Export to PNG...", CommandId::exportToPng },
                       { "Import Image...", CommandId::importImage } },
            nullptr, false));
    return entries;
}

// Serves both the item menu and the selection menu. The annotation and selectFirst must reach the
// nested submenus too; a row that missed them would run on the earlier selection when the item
// under the pointer is not selected.
ContextMenuEntry UnifiedContextMenuModifier::textOptionsMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    const auto keyed = [&](const char* label, QLatin1StringView id, const char* key) {
        return commandButton({ .id = QString(id),
            .label = QString::fromLatin1(label),
            .keyboardShortcut = QString::fromLatin1(key),
            .modifiers = command,
            .selectFirst = selectFirst,
            .annotation = annotation });
    };
    Entries entries;
    entries.push_back(keyed("Bold", CommandId::toggleBold, "b"));
    entries.push_back(keyed("Italic", CommandId::toggleItalic, "i"));
    entries.push_back(keyed("Underline", CommandId::toggleUnderline, "u"));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(ContextMenuEntry::submenu(tr("Align Text"),
        plainItems({ { "Left", CommandId::alignTextLeft }, { "Center", CommandId::alignTextCenter },
                       { "Right", CommandId::alignTextRight } },
            annotation, selectFirst)));
    entries.push_back(ContextMenuEntry::separator());
    entries.push_back(ContextMenuEntry::submenu(tr("Size"),
        plainItems({ { "Auto Size", CommandId::autoSizeText },
                       { "Auto Height", CommandId::autoHeightText },
                       { "Fixed Size", CommandId::fixedSizeText } },
            annotation, selectFirst)));
    // A table of one row, used because this command shows no key while the keyed helper above
    // always sets one.
    append(entries,
        plainItems({ { "Switch Font...", CommandId::toggleFontFamily } }, annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Text"), std::move(entries));
}

// The null row at the end of the table divides the two colour tools from the fixed colours that
// follow.
ContextMenuEntry UnifiedContextMenuModifier::colorMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    Entries entries = plainItems(
        { { "Color Selector...", CommandId::toggleColorSelector },
            { "Color Picker Tool", CommandId::toggleColorPickMode }, { nullptr, nullptr } },
        annotation, selectFirst);
    append(entries, colorOptionsItems(annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Color"), std::move(entries));
}

// Returns bare rows with no separator or submenu around them, since two differently composed
// submenus append them; each caller adds its own divider.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::colorOptionsItems(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return plainItems(
        { { "Red", CommandId::changeColorRed }, { "Green", CommandId::changeColorGreen },
            { "Blue", CommandId::changeColorBlue }, { "Yellow", CommandId::changeColorYellow },
            { "Orange", CommandId::changeColorOrange }, { "Purple", CommandId::changeColorPurple },
            { "Black", CommandId::changeColorBlack }, { "White", CommandId::changeColorWhite } },
        annotation, selectFirst);
}

// Also returned without a submenu; both callers in this file wrap it under the title "Canvas" and
// pass no annotation, so its commands run without touching the selection.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::canvasBackgroundItems(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return plainItems({ { "Toggle Background", CommandId::toggleBackground },
                          { "Whiteboard", CommandId::toggleWhiteboard },
                          { "Blackboard", CommandId::toggleBlackboard }, { nullptr, nullptr },
                          { "Show/Hide Alignment Guides", CommandId::toggleSnapGuides } },
        annotation, selectFirst);
}

// The rows run from the topmost position to the lowest.
ContextMenuEntry UnifiedContextMenuModifier::arrangeMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return ContextMenuEntry::submenu(tr("Arrange"),
        plainItems({ { "Bring to Front", CommandId::bringToFront },
                       { "Bring Forward", CommandId::bringForward },
                       { "Send Backward", CommandId::sendBackward },
                       { "Send to Back", CommandId::sendToBack } },
            annotation, selectFirst));
}

// The align rows come first and bring their own separator, so that without them the submenu does
// not open with a stray divider. That makes twelve entries with alignsSeveral and nine without,
// separators included.
ContextMenuEntry UnifiedContextMenuModifier::alignAndTransformMenu(
    const AnnotationRef& annotation, bool selectFirst, bool alignsSeveral) const
{
    Entries entries;
    if (alignsSeveral) {
        entries = plainItems(
            { { "Align Horizontally", CommandId::alignHorizontally },
                { "Align Vertically", CommandId::alignVertically }, { nullptr, nullptr } },
            annotation, selectFirst);
    }
    append(entries,
        plainItems({ { "Center Horizontally", CommandId::centerHorizontally },
                       { "Center Vertically", CommandId::centerVertically }, { nullptr, nullptr },
                       { "Flip Horizontally", CommandId::flipHorizontally },
                       { "Flip Vertically", CommandId::flipVertically }, { nullptr, nullptr },
                       { "Scale Up", CommandId::scaleUpSelectedAnnotations },
                       { "Scale Down", CommandId::scaleDownSelectedAnnotations },
                       { "Fit to Screen", CommandId::fitToScreen } },
            annotation, selectFirst));
    return ContextMenuEntry::submenu(tr("Align & Transform"), std::move(entries));
}

// Both commands are about the selection, so for an unselected item selectFirst matters: the item
// is selected before the command runs, not whatever was chosen earlier.
ContextMenuEntry UnifiedContextMenuModifier::viewMenu(
    const AnnotationRef& annotation, bool selectFirst) const
{
    return ContextMenuEntry::submenu(tr("View"),
        plainItems({ { "Zoom to Selection", CommandId::zoomToSelection },
                       { "Center on Selection", CommandId::centerOnSelection } },
            annotation, selectFirst));
}
