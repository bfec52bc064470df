/*
 * Factories that fill in just the fields their kind of row needs and leave the rest at the
 * defaults.
 */
#include "ui/contextmenu/ContextMenuEntry.h"

ContextMenuEntry ContextMenuEntry::caption(QString text)
{
    ContextMenuEntry entry;
    entry.kind = Kind::caption;
    entry.label = std::move(text);
    // Matches the disabled action the menu makes for a caption; the other factories keep the
    // default, enabled.
    entry.isEnabled = false;
    return entry;
}

ContextMenuEntry ContextMenuEntry::button(
    QString label, std::function<void()> action, MenuKeyEquivalent key)
{
    ContextMenuEntry entry;
    entry.kind = Kind::button;
    entry.label = std::move(label);
    entry.action = std::move(action);
    entry.key = std::move(key);
    return entry;
}

ContextMenuEntry ContextMenuEntry::submenu(QString title, std::vector<ContextMenuEntry> children)
{
    ContextMenuEntry entry;
    entry.kind = Kind::submenu;
    entry.label = std::move(title);
    entry.children = std::move(children);
    return entry;
}
